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
  if (p.shape.mode != Mode::Borderless) {
    p.shape.width = saved.size.width;
    p.shape.height = saved.size.height;
  }
  p.showFrameRate = saved.showFrameRate;
  if (fixedFps > 0) {
    p.vsync = false;
    p.rate = fixedFps;
    return p;
  }
  p.vsync = saved.vsync;
  p.rate = saved.frameCap > 0 ? saved.frameCap : refresh > 0 ? refresh : kUnknownRefresh;
  p.unlimited = saved.frameCap <= 0 && !saved.vsync;
  return p;
}

FramePacer ApplyScreen(window::GameScreen& screen, const ScreenPlan& plan, std::string* error) {
  screen.SetShape(plan.shape, error);
  const bool vsync = plan.vsync == screen.VsyncOn() ? plan.vsync : screen.SetVsync(plan.vsync);
  // Vsync refused (or off screen): the loop keeps the pace itself.
  return FramePacer(plan.rate, vsync, plan.unlimited);
}

std::string FrameRateText(double framesPerSecond, double busyMs) {
  char text[64];
  std::snprintf(text, sizeof text, "%d FPS  %.1f MS", static_cast<int>(std::lround(framesPerSecond)), busyMs);
  return text;
}

}  // namespace window
