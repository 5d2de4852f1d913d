/*
 * Finds the game's files from the running executable's own location, trying the build folder
 * layout first and the installed prefix second.
 */
#include "platform/install_paths.h"

#include <system_error>

namespace platform {
namespace fs = std::filesystem;

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : exe.parent_path();
}

std::vector<fs::path> WindowModuleCandidates(const fs::path& exeDir) {
  return {exeDir / "ravelmoor-window.so", exeDir.parent_path() / "lib" / "ravelmoor" / "ravelmoor-window.so"};
}

fs::path FindAssetFolder(const fs::path& exeDir, std::string* why) {
  // For an exeDir of /opt/x/bin the second place is /opt/x/share/ravelmoor/assets.
  const fs::path places[] = {exeDir / "assets", exeDir.parent_path() / "share" / "ravelmoor" / "assets"};
  for (const fs::path& p : places) {
    std::error_code ec;
    // The error_code overload does not throw, so a place that cannot be examined just counts as
    // absent.
    if (fs::is_directory(p, ec)) return p;
  }
  if (why) *why = "no assets folder at " + places[0].string() + " or " + places[1].string();
  return {};
}

}  // namespace platform
