#include "game/menu/photo_to_png.h"

namespace game {

std::string PhotoToPng::FilePath(const std::string& dataPath, const std::string& time) const {
  return dataPath + "//pic//" + time + ".png";
}

}  // namespace game
