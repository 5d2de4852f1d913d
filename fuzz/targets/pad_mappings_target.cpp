// The data folder's controller mapping file, as the window reads it: one pass, within its caps,
// one mapping per controller for the platform, each a single line SDL is then handed.
#include <SDL.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_dir.h"
#include "fuzz_targets.h"
#include "window/pad_mappings.h"

namespace fuzz {

int FuzzPadMappings(const uint8_t* data, size_t size) {
  const std::string& dir = ScratchDir("pad_mappings");
  ClearScratch(dir);
  const std::string db = dir + "/gamecontrollerdb.txt";
  std::ofstream(db, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const window::PadMappings m = window::ReadPadMappings(db, "Linux");

  Check(!m.stopped, "stopped without being asked");
  Check(m.lines.size() <= window::PadMappings::kMaxMappings, "more mappings than the cap");
  std::set<std::string> controllers;
  for (const std::string& line : m.lines) {
    Check(!line.empty() && line.size() <= window::PadMappings::kMaxLineBytes, "a line past its cap");
    Check(line.find_first_of(std::string("\n\0", 2)) == std::string::npos, "a mapping of more than one line");
    Check(line.find("platform:") != std::string::npos, "a mapping without its platform");
    std::string controller = line.substr(0, line.find(','));
    for (char& c : controller) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Check(controllers.insert(controller).second, "a controller mapped twice: " + controller);
  }
  // SDL takes each (or refuses it) without harm.
  static const bool sdl = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (sdl)
    for (const std::string& line : m.lines) SDL_GameControllerAddMapping(line.c_str());
  return 0;
}

}  // namespace fuzz
