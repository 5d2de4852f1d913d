#pragma once
// The data folder's gamecontrollerdb.txt, read without SDL: one mapping per controller for
// this platform, as SDL would keep them (a later line for a controller replaces an earlier
// one; lines without this platform's field are left out, as SDL leaves them out). Read in one
// pass over a file of bounded size, so a huge file costs its reading and no more, and adding
// the result to SDL (whose every add searches all it holds) stays bounded too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

struct PadMappings {
  static constexpr uint64_t kMaxBytes = 16u << 20;  // the shared community file is well under 1 MB
  static constexpr size_t kMaxLines = 65536;
  static constexpr size_t kMaxLineBytes = 1024;     // a mapping is a few hundred bytes
  static constexpr size_t kMaxMappings = 2048;      // controllers; the community file has under 1000 a platform

  std::vector<std::string> lines;  // in the order their controllers first appear
  // For the log, when anything was refused or left out; reads after the file's path.
  std::string note;
  bool stopped = false;  // `stop` said so before the end
};

// Reads the mappings of path for `platform` (SDL_GetPlatform()'s name). A missing file gives
// nothing and no note. `stop`, asked now and then, ends the read early (a quit signal).
PadMappings ReadPadMappings(const std::string& path, std::string_view platform, const std::function<bool()>& stop = {});

}  // namespace window
