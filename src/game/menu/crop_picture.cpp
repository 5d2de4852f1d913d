#include "game/menu/crop_picture.h"

namespace game {

void CropPicture::SetUpCamera() {
  cropCamera = &Object();
  renderTexture.clearColour = kClearColour;
}

std::string CropPicture::FilePath(const std::string& dataPath, const std::string& time) const {
  return dataPath + time + ".png";
}

}  // namespace game
