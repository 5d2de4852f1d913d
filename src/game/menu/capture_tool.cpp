#include "game/menu/capture_tool.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/engine.h"

namespace game {

std::string CaptureTool::TimeText(double unixMillis) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", unixMillis);
  return buf;
}

void CaptureTool::FirstFrame() {
  SetUpCamera();
  renderTexture.width = width_;
  renderTexture.height = height_;
  texture2D.width = width_;
  texture2D.height = height_;
  // The pixels come with the first capture: most scenes never take one.
}

void CaptureTool::Frame() {
  if (GetEngine().GetInput().KeyDown(engine::Key::Space)) SaveCapture();
}

bool CaptureTool::SaveCapture() {
  engine::Engine& e = GetEngine();
  auto fail = [&](const std::string& why) {
    e.GetLog().Error(std::string(toolName_) + ": " + why);
    return false;
  };
  engine::CameraCapture* capture = e.Capture();
  if (!capture) return fail("capture needs a renderer");
  const engine::SceneObject* camera = cropCamera.get();
  if (!camera) return fail("no camera to capture from");
  if (renderTexture.width <= 0) return fail("not ready before its first frame");
  std::string err;
  if (!capture->Render(camera, renderTexture.width, renderTexture.height, renderTexture.clearColour, texture2D.pixels,
                       &err))
    return fail("capture failed: " + err);
  // The file is named when it is written, after the picture is taken.
  const std::string path = FilePath(e.DataPath(), TimeText(e.Clock().NowUnixMillisUtc()));
  // The folder the tool writes into (the level photo's "pic") is made on the first save.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("not saved: cannot make the folder " + folder.string() + ": " + ec.message());
  }
  if (!capture->SavePng(path, texture2D.width, texture2D.height, texture2D.pixels, &err))
    return fail("not saved: " + err);
  lastSaved_ = path;
  e.GetLog().Info(std::string(toolName_) + ": saved " + path);
  return true;
}

}  // namespace game
