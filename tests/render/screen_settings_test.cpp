// The stored screen settings as the window makes them real: the plan for a display, and a
// window off screen taking its shape, vsync and pace from it.
#include "window/screen_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Mode = window::WindowShape::Mode;

double Rate(const window::FramePacer& p) { return 1.0 / std::chrono::duration<double>(p.Period()).count(); }

TEST(ScreenSettings, ThePlanFollowsTheSaveAndTheCommandLineWins) {
  struct Case {
    const char* name;
    game::DisplaySettings saved;
    int refresh, fixedFps;
    window::ScreenPlan want;
  };
  using game::WindowMode;
  const Case cases[] = {
      {"defaults: vsync at the display's rate", {}, 144, 0, {{Mode::Windowed, 0, 0}, true, 144, false, false}},
      {"a display that does not say", {}, 0, 0, {{Mode::Windowed, 0, 0}, true, 60, false, false}},
      {"a cap", {WindowMode::Windowed, {1600, 900}, true, 30, true}, 60, 0,
       {{Mode::Windowed, 1600, 900}, true, 30, false, true}},
      {"no cap and no vsync", {WindowMode::Fullscreen, {1920, 1080}, false, 0, false}, 60, 0,
       {{Mode::Fullscreen, 1920, 1080}, false, 60, true, false}},
      {"borderless takes the display's size", {WindowMode::Borderless, {800, 600}, true, 120, false}, 60, 0,
       {{Mode::Borderless, 0, 0}, true, 120, false, false}},
      {"--fps wins", {WindowMode::Windowed, {}, true, 144, false}, 60, 25, {{Mode::Windowed, 0, 0}, false, 25, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(window::PlanScreen(c.saved, c.refresh, c.fixedFps), c.want) << c.name;
}

TEST(ScreenSettings, AWindowTakesItsShapeVsyncAndPaceFromThePlan) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  window::GameScreen screen;
  window::ScreenOptions o;
  o.offscreen = true;
  std::string err;
  ASSERT_TRUE(screen.Open(o, &err)) << err;

  window::ScreenPlan plan;
  plan.shape = {Mode::Windowed, 1024, 600};
  plan.rate = 30;
  plan.vsync = true;
  window::FramePacer pacer = window::ApplyScreen(screen, plan, &err);
  EXPECT_EQ(screen.Shape(), plan.shape) << err;
  EXPECT_NEAR(Rate(pacer), 30, 1e-6);
  EXPECT_FALSE(pacer.Vsync()) << "off screen no swap waits for a display: the loop keeps the pace";

  plan.shape = {Mode::Borderless, 0, 0};
  plan.unlimited = true;
  pacer = window::ApplyScreen(screen, plan, &err);
  EXPECT_EQ(screen.Shape().mode, Mode::Borderless) << err;
  EXPECT_TRUE(pacer.Unlimited());

  plan.shape = {Mode::Fullscreen, 0, 0};
  window::ApplyScreen(screen, plan, &err);
  EXPECT_EQ(screen.Shape().mode, Mode::Fullscreen) << err;

  plan.shape = {Mode::Windowed, 0, 0};  // back to the screen's own size
  window::ApplyScreen(screen, plan, &err);
  EXPECT_EQ(screen.Shape(), (window::WindowShape{Mode::Windowed, o.width, o.height})) << err;
  EXPECT_FALSE(screen.DisplayModes().empty());
}

TEST(ScreenSettings, TheFrameRateReadsAsTheCornerShowsIt) {
  EXPECT_EQ(window::FrameRateText(59.7, 4.25), "60 FPS  4.2 MS");
  EXPECT_EQ(window::FrameRateText(144, 0.04), "144 FPS  0.0 MS");
}

}  // namespace
