// A shown window is drawn into straight (its own buffer has depth and stencil; nothing is
// copied into it): the frame it shows is the frame drawn off screen, the world's depth and the
// widgets' stencil masks included. Run on SDL's off-screen window system, asked for by name, so
// the window opens without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/picture.h"
#include "support/driver_run.h"

namespace {

using rendertest::DifferentShare;
using rendertest::Picture;
using rendertest::ReadPicture;
using testsupport::RunDriver;
using testsupport::TempDir;

// The level's first seconds in the given mode (offscreen or window), shot after the same frames.
Picture LevelShot(const std::string& mode, const std::string& dir, const char* renderPath) {
  const std::string shot = dir + "/" + mode + ".png";
  std::filesystem::create_directories(dir + "/" + mode);
  auto r = RunDriver("ads interstitial unready\nframes 40\nshot " + shot + "\n", dir + "/" + mode,
                     {"--render", mode, "--scene", "Map", "--seed", "3"}, [renderPath] {
                       setenv("SDL_VIDEODRIVER", "offscreen", 1);
                       setenv("RAVELMOOR_RENDER_PATH", renderPath, 1);
                     });
  EXPECT_EQ(r.status, 0) << r.stderrText;
  return ReadPicture(shot);
}

class WindowFrame : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowFrame, TheWindowShowsTheFrameDrawnOffScreen) {
  TempDir dir;
  const Picture off = LevelShot("offscreen", dir.Path(), GetParam());
  const Picture shown = LevelShot("window", dir.Path(), GetParam());
  ASSERT_EQ(off.w, 1280);
  ASSERT_EQ(shown.w, off.w);
  ASSERT_EQ(shown.h, off.h);
  // Read from the window's own buffer, the same frame: the world in depth order, the radar's
  // round mask, the weapon in hand over the world.
  EXPECT_LT(DifferentShare(off, shown), rendertest::kMostDifferent);
}

// The batched path draws into the window; the old way keeps its own buffer and the copy.
INSTANTIATE_TEST_SUITE_P(Render, WindowFrame, ::testing::Values("batched", "legacy"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
