/*
 * Builds the picture's path: time "12" gives pic/12.png under the data folder.
 */
#include "game/menu/photo_to_png.h"

#include <filesystem>

namespace game {

std::string PhotoToPng::FilePath(const std::string& dataPath, const std::string& time) const {
  return (std::filesystem::path(dataPath) / "pic" / (time + ".png")).string();
}

}  // namespace game
