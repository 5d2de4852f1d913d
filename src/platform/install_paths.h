#pragma once
// Where the game's own files lie: nothing is looked up by the path of the source checkout, so a
// build folder and an installed prefix both run.
//   <dir>/ravelmoor, <dir>/ravelmoor-window.so, <dir>/assets            (a build folder)
//   <prefix>/bin/ravelmoor, <prefix>/lib/ravelmoor/ravelmoor-window.so,
//   <prefix>/share/ravelmoor/assets                                     (cmake --install)
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The folder of the running executable ("." when the system cannot say).
std::filesystem::path ExecutableFolder();

// The places the window module may lie for an executable in exeDir, in the order to try them.
std::vector<std::filesystem::path> WindowModuleCandidates(const std::filesystem::path& exeDir);

// The assets folder for an executable in exeDir: "assets" beside it, else the installed data
// folder. Empty, with the places looked at in `why`, when there is neither.
std::filesystem::path FindAssetFolder(const std::filesystem::path& exeDir, std::string* why);

}  // namespace platform
