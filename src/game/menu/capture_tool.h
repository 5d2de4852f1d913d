#pragma once
// What the two capture tools share: a camera, an off-screen picture of a fixed size drawn from
// it, and on the Space key the picture saved as a PNG file named after the time. Only where the
// engine has a renderer and the data folder can be written (a desktop or development build).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ref.h"

namespace game {

// The off-screen target the camera draws into: its size and depth precision.
struct CaptureTexture {
  int width = 0;
  int height = 0;
  int depthBits = 32;
  // The solid colour the camera clears to (0..1 per channel); none: the scene's own sky.
  std::optional<glm::vec4> clearColour;
};

// The picture read back from the target: 8 bits a channel, four channels a pixel, top row first.
// The channels are kept in red, green, blue, alpha order, which is what the PNG holds.
struct CapturePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class CaptureTool : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> cropCamera;
  CaptureTexture renderTexture;
  CapturePicture texture2D;

  void FirstFrame() override;
  void Frame() override;

  // Renders, reads back and writes one picture; false (with a line in the engine's log) when
  // any step fails. The tool stays ready either way.
  bool SaveCapture();
  // The file the last successful capture went to, or empty.
  const std::string& LastSaved() const { return lastSaved_; }

  // Milliseconds since 1970 UTC in the double's default text form: 15 significant digits,
  // no trailing zeros ("1766476800123.45").
  static std::string TimeText(double unixMillis);

 protected:
  CaptureTool(const char* toolName, int width, int height) : toolName_(toolName), width_(width), height_(height) {}
  // Readies the camera before the targets are made (CropPicture takes its own object's).
  virtual void SetUpCamera() {}
  virtual std::string FilePath(const std::string& dataPath, const std::string& time) const = 0;

 private:
  const char* toolName_;
  int width_, height_;
  std::string lastSaved_;
};

}  // namespace game
