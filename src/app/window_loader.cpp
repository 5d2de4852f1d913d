#include "app/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace app {
namespace {

// The module lies beside the executable.
void* OpenModule() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string path = (ec ? std::filesystem::path(".") : exe.parent_path()) / "ravelmoor-window.so";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) std::cerr << "ravelmoor: cannot load the window module: " << dlerror() << "\n";
  return handle;
}

template <class Fn>
Fn Lookup(void* module, const char* name) {
  void* sym = dlsym(module, name);
  if (!sym) std::cerr << "ravelmoor: the window module has no " << name << "\n";
  return reinterpret_cast<Fn>(sym);
}

}  // namespace

// The module stays loaded until the process ends: its libraries keep state past the run.
int LoadAndRunWindow(const RuntimeOptions& opts) {
  void* module = OpenModule();
  if (!module) return kNoScreen;
  auto run = Lookup<int (*)(const RuntimeOptions*)>(module, "ravelmoor_run_window");
  return run ? run(&opts) : kNoScreen;
}

int LoadAndRunScriptRendered(const RuntimeOptions& opts, std::istream& script, std::ostream& out) {
  void* module = OpenModule();
  if (!module) return kNoScreen;
  auto run = Lookup<int (*)(const RuntimeOptions*, std::istream*, std::ostream*)>(module, "ravelmoor_run_script_rendered");
  return run ? run(&opts, &script, &out) : kNoScreen;
}

}  // namespace app
