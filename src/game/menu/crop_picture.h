#pragma once
// Saves a 512x512 picture from the camera on its own object on Space, cleared to full blue with
// no alpha so the subject can be cut out. The file goes into the data folder.
#include "game/menu/capture_tool.h"

namespace game {

class CropPicture : public CaptureTool {
 public:
  static constexpr int kSize = 512;
  static constexpr glm::vec4 kClearColour{0.f, 0.f, 1.f, 0.f};
  CropPicture() : CaptureTool("CropPicture", kSize, kSize) {}

 protected:
  void SetUpCamera() override;
  std::string FilePath(const std::string& dataPath, const std::string& time) const override;
};

}  // namespace game
