#pragma once
// Saves an 800x480 picture of the scene's camera into the data folder's "pic" folder on Space,
// making the folder when it is missing.
#include "game/menu/capture_tool.h"

namespace game {

class PhotoToPng : public CaptureTool {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 480;
  PhotoToPng() : CaptureTool("PhotoToPng", kWidth, kHeight) {}

 protected:
  std::string FilePath(const std::string& dataPath, const std::string& time) const override;
};

}  // namespace game
