/*
 * Finds the window module on disk, loads it with dlopen and runs the game through the table of
 * functions it hands out. The table is checked before it is used, and problems are printed to
 * standard error. When no usable table is found, both run functions return kNoScreen.
 */
#include "app/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/install_paths.h"

namespace app {
namespace {

// The module lies beside the executable in a build folder, in lib/ravelmoor once installed.
const window::Entry* OpenBesideExecutable() {
  const auto candidates = platform::WindowModuleCandidates(platform::ExecutableFolder());
  for (const auto& path : candidates) {
    std::error_code ec;
    // With the error code, exists does not throw; a path that cannot be examined counts as absent.
    if (!std::filesystem::exists(path, ec)) continue;
    std::string error;
    // The first file that exists decides: if it fails to load, the next candidate is not tried.
    const window::Entry* entry = OpenWindowModule(path.string(), error);
    if (!entry) std::cerr << "ravelmoor: " << error << "\n";
    return entry;
  }
  std::cerr << "ravelmoor: no window module at " << candidates[0].string() << " or " << candidates[1].string() << "\n";
  return nullptr;
}

}  // namespace

// A module that is taken stays loaded until the process ends: its libraries keep state past the run.
const window::Entry* OpenWindowModule(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every function at load, so a missing one is reported here and not in the
  // middle of a run. RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "cannot load the window module " + path + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  using EntryFn = const window::Entry* (*)();
  auto entryFn = reinterpret_cast<EntryFn>(dlsym(handle, window::kEntrySymbol));
  const window::Entry* entry = entryFn ? entryFn() : nullptr;
  if (!entry) {
    // The version is compared before the function pointers are looked at, because another version
    // may lay the table out differently.
    error = "the window module " + path + " has no entry " + window::kEntrySymbol;
  } else if (entry->version != window::kEntryVersion) {
    error = "the window module " + path + " has entry version " + std::to_string(entry->version) +
            ", this executable needs version " + std::to_string(window::kEntryVersion) +
            "; build the two together";
    entry = nullptr;
  } else if (!entry->runWindow || !entry->runScriptRendered) {
    error = "the window module " + path + " has an incomplete entry table";
    entry = nullptr;
  }
  // The table lies in the module's own memory, so this must come after the last read of entry.
  // Callers do not free what they get.
  if (!entry) dlclose(handle);
  return entry;
}

int LoadAndRunWindow(const RuntimeOptions& opts) {
  const window::Entry* entry = OpenBesideExecutable();
  return entry ? entry->runWindow(opts) : kNoScreen;
}

int LoadAndRunScriptRendered(const RuntimeOptions& opts, std::istream& script, std::ostream& out) {
  const window::Entry* entry = OpenBesideExecutable();
  return entry ? entry->runScriptRendered(opts, script, out) : kNoScreen;
}

}  // namespace app
