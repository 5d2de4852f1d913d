/*
 * Makes its own object the camera to capture from and names the PNG directly inside the data
 * folder.
 */
#include "game/menu/crop_picture.h"

#include <filesystem>

namespace game {

void CropPicture::SetUpCamera() {
  cropCamera = &Object();
  renderTexture.clearColour = kClearColour;
}

std::string CropPicture::FilePath(const std::string& dataPath, const std::string& time) const {
  return (std::filesystem::path(dataPath) / (time + ".png")).string();
}

}  // namespace game
