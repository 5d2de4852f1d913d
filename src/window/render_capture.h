#pragma once
// The engine's camera captures, drawn with the screen's renderer and written with the PNG
// writer. Lives as long as the screen it draws with.
#include "engine/backends.h"
#include "window/render_window.h"

namespace window {

class ScreenCapture : public engine::CameraCapture {
 public:
  explicit ScreenCapture(GameScreen& screen) : screen_(screen) {}

  bool Render(const engine::SceneObject* camera, int w, int h, const std::optional<glm::vec4>& clear,
              std::vector<uint8_t>& rgba, std::string* error) override;
  bool SavePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) override;

 private:
  GameScreen& screen_;
};

}  // namespace window
