/*
 * Hands the engine's camera captures on to the screen's renderer and the PNG writer, and passes
 * their result and error text back as they come.
 */
#include "window/render_capture.h"

#include "engine/object.h"
#include "platform/png_writer.h"

namespace window {
using namespace platform;

bool ScreenCapture::Render(const engine::SceneObject* camera, int w, int h, const std::optional<glm::vec4>& clear,
                           std::vector<uint8_t>& rgba, std::string* error) {
  // Checked first because the draw below asks the camera for its engine.
  if (!camera || camera->IsDestroyed()) {
    if (error) *error = "no camera";
    return false;
  }
  return screen_.DrawCamera(camera->GetEngine(), *camera, w, h, clear, rgba, error);
}

bool ScreenCapture::SavePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
                            std::string* error) {
  return WritePng(path, w, h, rgba, error);
}

}  // namespace window
