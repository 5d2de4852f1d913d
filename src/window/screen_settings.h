#pragma once
// The stored screen settings (game/data/settings.h) made real in the window: its shape, vsync,
// the frame cap the loop paces to, and whether the frame rate shows. The window applies them
// when it opens and again at each "settings changed".
#include <string>

#include "game/data/settings.h"
#include "window/frame_pacer.h"
#include "window/render_window.h"

namespace window {

struct ScreenPlan {
  window::WindowShape shape;
  bool vsync = true;
  double rate = 60;        // frames a second the pacer keeps to
  bool unlimited = false;  // no cap and no vsync: drawn frames follow each other at once
  bool showFrameRate = false;
  bool operator==(const ScreenPlan&) const = default;
};

// What the saved choice asks of a display that refreshes `refresh` times a second (0: it does
// not say). A fixed rate from the command line (fixedFps > 0) wins over the cap and turns
// vsync off.
ScreenPlan PlanScreen(const game::DisplaySettings& saved, int refresh, int fixedFps);

// Shapes the screen and sets its vsync; the pacer the loop uses from now on. A shape SDL
// refuses leaves the window as it was and says why in *error.
FramePacer ApplyScreen(window::GameScreen& screen, const ScreenPlan& plan, std::string* error);

// "60 FPS  4.2 MS" over "32 DRAWS  53.1K TRIANGLES  2 TEXTURES": frames a second and the
// milliseconds the game's own work took a frame, then what a drawn frame cost the renderer
// (draw calls, triangles, texture switches), so a change that adds cost shows it.
std::string FrameRateText(double framesPerSecond, double busyMs, const DrawCounts& drawn);

}  // namespace window
