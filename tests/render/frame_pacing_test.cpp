// Paced frames: the pacer's schedule, and a screen that draws only what changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "scenes/widgets.h"
#include "window/frame_pacer.h"
#include "window/render_window.h"

namespace {

using window::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// One frame as the loop sees it: how long its work took, whether it swapped, how long the
// swap waited, and how far the sleep overran.
struct Step {
  microseconds work;
  bool swapped;
  microseconds swapWait;
  microseconds overrun;
};

struct PaceCase {
  const char* name;
  bool vsync;
  std::vector<Step> steps;
  std::vector<double> wantStartsMs;  // when each next frame may start, from the first's start
  bool unlimited = false;
};

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, NextFrameStartsOnTheSchedule) {
  const PaceCase& c = GetParam();
  FramePacer pacer(50, c.vsync, c.unlimited);  // 20 ms a frame
  const Clock::time_point t0{milliseconds(1000)};
  Clock::time_point start = t0;
  std::vector<double> got;
  for (const Step& s : c.steps) {
    const Clock::time_point done = start + s.work + s.swapWait;
    Clock::time_point next = pacer.NextStart(start, done, s.swapped);
    got.push_back(std::chrono::duration<double, std::milli>(next - t0).count());
    start = std::max(next, done) + s.overrun;
  }
  ASSERT_EQ(got.size(), c.wantStartsMs.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.wantStartsMs[i], 1e-3) << "frame " << i;
}

const Step kQuick{microseconds(2000), true, microseconds(0), microseconds(0)};
const Step kQuickLate{microseconds(2000), true, microseconds(0), microseconds(700)};
const Step kLong{microseconds(45000), true, microseconds(0), microseconds(0)};
const Step kWaited{microseconds(2000), true, microseconds(18000), microseconds(0)};
const Step kSkipped{microseconds(300), false, microseconds(0), microseconds(0)};

INSTANTIATE_TEST_SUITE_P(
    Window, FramePacerTest,
    ::testing::Values(
        // Without vsync the loop sleeps to a 20 ms grid, and sleeps that overrun do not push it.
        PaceCase{"CapKeepsItsGrid", false, {kQuick, kQuick, kQuick}, {20, 40, 60}},
        PaceCase{"OverrunsDoNotDrift", false, {kQuickLate, kQuickLate, kQuickLate, kQuickLate}, {20, 40, 60, 80}},
        // A frame longer than its slot starts the grid again from where it began.
        PaceCase{"LongFrameRestartsTheGrid", false, {kQuick, kLong, kQuick}, {20, 40, 85}},
        // A swap that waited for the display is the pace: no sleep after it.
        PaceCase{"VsyncThatWaits", true, {kWaited, kWaited}, {20, 40}},
        // Vsync claimed but not waiting, and frames that drew nothing, fall back to the cap.
        PaceCase{"VsyncThatDoesNotWait", true, {kQuick, kQuick}, {20, 40}},
        PaceCase{"NothingDrawnUnderVsync", true, {kWaited, kSkipped, kSkipped}, {20, 40, 60}},
        // No cap: a frame that drew is followed at once; one that drew nothing keeps the rate.
        PaceCase{"UnlimitedFollowsDrawnFramesAtOnce", false, {kQuick, kSkipped, kQuick, kQuick}, {2, 22, 24, 26}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A menu at rest is drawn once; it draws again when a widget changes, when told the window
// needs it, and on every frame of a 3D view.
TEST(ScreenDrawIfChanged, DrawsOnlyWhatChanged) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::Engine e{engine::Platform{}};
  engine::TextLabel* label = nullptr;
  e.RegisterScene("menu", [&](engine::Scene& s) {
    auto& canvas = s.CreateRoot("Canvas");
    canvas.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
    scenes::Rect(canvas, "Panel", {0, 0}, {400, 300}, glm::vec4(0.2f, 0.3f, 0.4f, 1));
    auto& o = canvas.CreateChild("Label");
    o.AddComponent<engine::UIRect>().sizeDelta = {300, 60};
    label = &o.AddComponent<engine::TextLabel>();
    label->text = "one";
  });
  e.StartScene("menu");
  window::GameScreen screen;
  window::ScreenOptions o;
  o.offscreen = true;
  std::string err;
  ASSERT_TRUE(screen.Open(o, &err)) << err;

  EXPECT_TRUE(screen.DrawIfChanged(e));
  EXPECT_FALSE(screen.DrawIfChanged(e));
  e.Tick(1.f / 60.f);
  EXPECT_FALSE(screen.DrawIfChanged(e)) << "a frame of nothing happening";
  label->text = "two";
  EXPECT_TRUE(screen.DrawIfChanged(e));
  EXPECT_FALSE(screen.DrawIfChanged(e));
  label->Object().SetActive(false);
  EXPECT_TRUE(screen.DrawIfChanged(e));
  screen.Invalidate();
  EXPECT_TRUE(screen.DrawIfChanged(e));
  // Draw always draws, and what it drew counts as the last frame.
  screen.Draw(e);
  EXPECT_FALSE(screen.DrawIfChanged(e));

  screen.SetWorldSource([](engine::Engine&, window::WorldFrame&) { return true; });
  EXPECT_TRUE(screen.DrawIfChanged(e));
  EXPECT_TRUE(screen.DrawIfChanged(e));
  screen.SetWorldSource([](engine::Engine&, window::WorldFrame&) { return false; });
  EXPECT_TRUE(screen.DrawIfChanged(e));
  EXPECT_FALSE(screen.DrawIfChanged(e));
}

}  // namespace
