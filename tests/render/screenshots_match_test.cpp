// The tour drawn off screen by each way of drawing the world (the batched path and the legacy
// one) matches the committed screenshots in docs/screenshots: a change to the renderer that was
// not meant to change the pictures must not. Drawing is not bit for bit the same across paths
// (a copy's placement is multiplied on the GPU in one, on the CPU in the other), so a picture
// passes when fewer than kMostDifferent of its pixels differ by more than kChannelSlack in any
// colour channel. A change that is meant to show: run scripts/screenshots and commit the PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "render/picture.h"
#include "support/driver_run.h"

namespace {

namespace fs = std::filesystem;
using rendertest::Picture;
using rendertest::DifferentShare;
using rendertest::kMostDifferent;
using rendertest::ReadPicture;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ScreenshotsMatch : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenshotsMatch, TheToursScreensLookAsCommitted) {
  testsupport::TempDir tmp;
  const std::string shots = tmp.Path() + "/shots", data = tmp.Path() + "/data";
  fs::create_directories(shots);
  fs::create_directories(data);
  const std::string tour = tmp.Path() + "/tour.txt";
  const std::string cmd = std::string("bash ") + RM_SCRIPTS_DIR + "/tour-shots " + shots + " > " + tour;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "scripts/tour-shots failed";
  const std::string path = GetParam();
  // As scripts/screenshots draws them.
  const testsupport::DriverResult r = testsupport::RunDriver(ReadFile(tour), data, {"--render", "offscreen", "--seed", "7"},
                                                             [path] { setenv("RAVELMOOR_RENDER_PATH", path.c_str(), 1); });
  ASSERT_EQ(r.status, 0) << r.stderrText;
  int compared = 0;
  for (const auto* shot : r.All("shot")) {
    const fs::path drawn = std::string((*shot)["shot"]);
    const fs::path committed = fs::path(RM_TEST_DIR) / ".." / "docs" / "screenshots" / drawn.filename();
    if (!fs::exists(committed)) continue;  // a screen new in this tree has nothing to match yet
    const double share = DifferentShare(ReadPicture(drawn.string()), ReadPicture(committed.string()));
    EXPECT_LT(share, kMostDifferent) << drawn.filename() << " drawn by the " << path << " path: "
                                     << share * 100 << " % of its pixels differ from the committed one";
    ++compared;
  }
  EXPECT_GE(compared, 10) << "too few of the tour's screens have a committed picture";
}

INSTANTIATE_TEST_SUITE_P(Render, ScreenshotsMatch, ::testing::Values("batched", "legacy"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
