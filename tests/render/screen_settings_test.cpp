// The stored screen settings as the window makes them real: the plan for a display, a
// window off screen taking its shape, vsync and pace from it, and the frame rate's corner.
#include "window/screen_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "render/picture.h"
#include "support/driver_run.h"

namespace {

using Mode = window::WindowShape::Mode;

double Rate(const window::FramePacer& p) { return 1.0 / std::chrono::duration<double>(p.Period()).count(); }

TEST(ScreenSettings, ThePlanFollowsTheSaveAndTheCommandLineWins) {
  struct Case {
    const char* name;
    game::DisplaySettings saved;
    // A refresh of 0 is a display that does not tell its rate, and the plan then takes 60. A
    // fixedFps of 0 means none was given; 25 beats the saved cap of 144 and turns vsync off.
    int refresh, fixedFps;
    window::ScreenPlan want;
  };
  using game::WindowMode;
  // With no cap the rate is the display's, and the plan is unlimited only when vsync is off as
  // well. A cap is taken as it stands, even 120 on a 60 Hz display.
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

  // One plan is changed step by step, so fields not set again carry over: unlimited stays true
  // through the last two applies.
  window::ScreenPlan plan;
  plan.shape = {Mode::Windowed, 1024, 600};
  plan.rate = 30;
  plan.vsync = true;
  window::FramePacer pacer = window::ApplyScreen(screen, plan, &err);
  EXPECT_EQ(screen.Shape(), plan.shape) << err;
  // The tolerance leaves room for a rounded period: one cut to 33333333 whole nanoseconds would
  // still read as about 30.0000003.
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
  // The 0 by 0 of the plan is not what reads back: the shape reports the width and height the
  // screen was opened with.
  EXPECT_EQ(screen.Shape(), (window::WindowShape{Mode::Windowed, o.width, o.height})) << err;
  EXPECT_FALSE(screen.DisplayModes().empty());
}

TEST(ScreenSettings, TheFrameRateReadsAsTheCornerShowsIt) {
  struct Case {
    double fps, busyMs;
    window::DrawCounts drawn;
    const char* want;
  };
  // The rate is rounded to a whole number and the time to one decimal. Triangles are written out
  // up to 9999 and in thousands from 10000 on, so 53140 reads 53.1K. The last count does not fit
  // in 32 bits, so a narrower type on the way would show.
  const Case cases[] = {
      {59.7, 4.25, {32, 53140, 2}, "60 FPS  4.2 MS\n32 DRAWS  53.1K TRIANGLES  2 TEXTURES"},
      {144, 0.04, {7, 812, 3}, "144 FPS  0.0 MS\n7 DRAWS  812 TRIANGLES  3 TEXTURES"},
      {0, 0, {}, "0 FPS  0.0 MS\n0 DRAWS  0 TRIANGLES  0 TEXTURES"},
      {30, 33.3, {897, 9999, 1}, "30 FPS  33.3 MS\n897 DRAWS  9999 TRIANGLES  1 TEXTURES"},
      {30, 33.3, {897, 10000, 1}, "30 FPS  33.3 MS\n897 DRAWS  10.0K TRIANGLES  1 TEXTURES"},
      {60, 1, {1, 12345678901LL, 1}, "60 FPS  1.0 MS\n1 DRAWS  12345678.9K TRIANGLES  1 TEXTURES"},
  };
  for (const Case& c : cases) EXPECT_EQ(window::FrameRateText(c.fps, c.busyMs, c.drawn), c.want);
}

// Bright pixels (the corner's white text) in rows [y0, y1) of the top left.
int BrightPixels(const rendertest::Picture& p, int y0, int y1) {
  int n = 0;
  // The row range is half-open, so 0 to 19 and 19 to 38 share no row. All three channels must pass
  // 200, which keeps a strongly coloured pixel out of the count.
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < 320; ++x) n += p.At(x, y).r > 200 && p.At(x, y).g > 200 && p.At(x, y).b > 200;
  return n;
}

TEST(ScreenSettings, TheCornerShowsTheFrameRateAndTheDrawsOnceTheSettingIsOn) {
  testsupport::TempDir dir;
  const std::string shots = dir.Path();
  const auto r = testsupport::RunDriver(
      "frames 1\nclick CheckInPanel/PanelReturnClick\nshot " + shots +
          "/off.png\nclick CoverPanel/OnSetClick\nframes 1\nclick SetPanel/TabVideo\nframes 1\n"
          "switch SetPanel/ShowFrameRate on\nclick SetPanel/PanelReturnClick\nframes 10\nshot " +
          shots + "/on.png\n",
      dir.Path(), {"--render", "offscreen"});
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.All("shot").size(), 2u);
  const auto off = rendertest::ReadPicture(shots + "/off.png");
  const auto on = rendertest::ReadPicture(shots + "/on.png");
  // The row bounds below are pixel rows of a picture 720 high, so both heights are settled first.
  ASSERT_EQ(on.h, 720);
  ASSERT_EQ(off.h, 720);
  // The rate on the first line, the draws on the second, nothing of it below; none while off.
  EXPECT_GT(BrightPixels(on, 0, 19), 50);
  EXPECT_GT(BrightPixels(on, 19, 38), 50);
  EXPECT_EQ(BrightPixels(on, 44, 60), 0);
  // With the setting off the corner holds no bright pixel at all, which rules out a background
  // that would pass the two counts above by itself.
  EXPECT_EQ(BrightPixels(off, 0, 60), 0);
}

}  // namespace
