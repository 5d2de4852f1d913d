/*
 * Makes one temporary folder for each name asked for, remembers it in a static map, and removes
 * the folders when that map is destroyed at normal exit.
 */
#include "fuzz_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <stdexcept>

namespace fuzz {
namespace {

struct Scratch {
  std::map<std::string, std::string> dirs;
  ~Scratch() {
    std::error_code ec;
    for (auto& [name, dir] : dirs) std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

const std::string& ScratchDir(const char* name) {
  static Scratch scratch;
  auto it = scratch.dirs.find(name);
  if (it != scratch.dirs.end()) return it->second;
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  std::string tmpl = (base / (std::string("ravelmoor-fuzz-") + name + "-XXXXXX")).string();
  // mkdtemp writes the real name over the X's in tmpl. The second try needs a fresh template, and
  // covers a /dev/shm that exists but refuses new folders.
  if (!mkdtemp(tmpl.data())) {
    tmpl = (std::filesystem::temp_directory_path() / (std::string("ravelmoor-fuzz-") + name + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
  }
  // Map nodes do not move, so this reference stays good while other names are added.
  return scratch.dirs.emplace(name, tmpl).first->second;
}

void ClearScratch(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz
