// A session that cannot save says so on every screen, the ad included, for as long as it lasts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "window/render_notice.h"
#include "render/picture.h"
#include "support/driver_run.h"

namespace {

using rendertest::Bytes;
using rendertest::Near;
using rendertest::ReadPicture;
using testsupport::RunDriver;
using testsupport::TempDir;

// The cover, the hub, a shown ad, a level in play.
std::string Tour(const std::string& shots) {
  return "clock set 2026-01-05 08:00:00\nframes 1\nclick CheckInPanel/PanelReturnClick\nshot " + shots +
         "/cover.png\nclick CoverPanel/PanelPlayClick\nshot " + shots + "/hub.png\nads duration 2\n"
         "click TopPanel/OnFreeCoinClick\nframes 1\nshot " + shots + "/ad.png\nseconds 2.1\n"
         "click MainPanel/PanelPlayClick\nclick LevelPanel/PanelPlayClick\nuntil-scene Map 1200\nframes 30\nshot " +
         shots + "/level.png\n";
}

TEST(StorageNotice, ShowsOnEveryScreenWhileNothingIsSavedAndNeverOtherwise) {
  const glm::ivec3 fill = Bytes(glm::vec3(window::kNoticeFill));
  for (const bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "a session that saves" : "a data folder that is a file");
    TempDir dir;
    std::vector<std::string> args = {"--render", "offscreen", "--seed", "4"};
    if (!saving) {
      std::ofstream(dir.Path() + "/file") << "x";
      args.insert(args.end(), {"--data-dir", dir.Path() + "/file"});
    }
    const auto r = RunDriver(Tour(dir.Path()), dir.Path(), args);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.All("shot").size(), 4u);
    for (const char* screen : {"cover", "hub", "ad", "level"}) {
      SCOPED_TRACE(screen);
      const auto p = ReadPicture(dir.Path() + "/" + screen + ".png");
      ASSERT_EQ(p.h, 720);
      // The band across the foot of the frame, left, middle (under the text's edge) and right.
      for (auto [x, y] : {std::pair{3, 716}, {1276, 716}, {3, 690}, {1276, 690}})
        EXPECT_EQ(Near(p.At(x, y), fill), !saving) << x << "," << y;
      EXPECT_FALSE(Near(p.At(3, 680), fill)) << "the band is higher than it should be";
    }
  }
}

}  // namespace
