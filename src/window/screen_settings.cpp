/*
 * PlanScreen works out shape, vsync and pace from the saved settings without touching the window;
 * ApplyScreen then sets them on the screen and builds the pacer from the vsync state it ends up
 * with.
 */
#include "window/screen_settings.h"

#include <cmath>
#include <cstdio>

namespace window {
namespace {
constexpr int kUnknownRefresh = 60;  // frames a second where the display does not say
}

ScreenPlan PlanScreen(const game::DisplaySettings& saved, int refresh, int fixedFps) {
  ScreenPlan p;
  using Mode = window::WindowShape::Mode;
  p.shape.mode = saved.mode == game::WindowMode::Fullscreen   ? Mode::Fullscreen
                 : saved.mode == game::WindowMode::Borderless ? Mode::Borderless
                                                              : Mode::Windowed;
  // A borderless plan keeps the shape's default size, whatever size is saved.
  if (p.shape.mode != Mode::Borderless) {
    p.shape.width = saved.size.width;
    p.shape.height = saved.size.height;
  }
  p.showFrameRate = saved.showFrameRate;
  // Returning early leaves unlimited false, so the fixed rate holds even when the save has neither
  // cap nor vsync.
  if (fixedFps > 0) {
    p.vsync = false;
    p.rate = fixedFps;
    return p;
  }
  p.vsync = saved.vsync;
  // With no cap, a 144 Hz display gives 144; a cap of 30 gives 30 on the same display.
  p.rate = saved.frameCap > 0 ? saved.frameCap : refresh > 0 ? refresh : kUnknownRefresh;
  p.unlimited = saved.frameCap <= 0 && !saved.vsync;
  return p;
}

FramePacer ApplyScreen(window::GameScreen& screen, const ScreenPlan& plan, std::string* error) {
  // A refused shape does not end the call: vsync and the pacer still follow the plan.
  screen.SetShape(plan.shape, error);
  const bool vsync = plan.vsync == screen.VsyncOn() ? plan.vsync : screen.SetVsync(plan.vsync);
  // Vsync refused (or off screen): the loop keeps the pace itself.
  return FramePacer(plan.rate, vsync, plan.unlimited);
}

std::string FrameRateText(double framesPerSecond, double busyMs, const DrawCounts& drawn) {
  char triangles[32];
  // 9999 prints whole, 10000 prints as 10.0K.
  if (drawn.triangles < 10000)
    std::snprintf(triangles, sizeof triangles, "%lld", drawn.triangles);
  else
    std::snprintf(triangles, sizeof triangles, "%.1fK", static_cast<double>(drawn.triangles) / 1000.0);
  char text[160];
  std::snprintf(text, sizeof text, "%d FPS  %.1f MS\n%d DRAWS  %s TRIANGLES  %d TEXTURES",
                static_cast<int>(std::lround(framesPerSecond)), busyMs, drawn.drawCalls, triangles,
                drawn.textureSwitches);
  return text;
}

}  // namespace window
