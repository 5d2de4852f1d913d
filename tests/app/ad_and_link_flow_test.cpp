// Ad requests and outbound links, end to end through the driver on the menu scene.
#include <gtest/gtest.h>

#include <string>

#include "support/driver_run.h"

using testsupport::RunDriver;
using testsupport::TempDir;

namespace {

// Every "TanChuGuangGao" event's "Name", in order, from the answers' event lists.
std::vector<std::string> AdRequestNames(const testsupport::DriverResult& r) {
  std::vector<std::string> names;
  for (const auto* a : r.All("events"))
    for (const auto& e : (*a)["events"])
      if (e["name"] == "TanChuGuangGao") names.push_back(e["params"]["Name"]);
  return names;
}

TEST(AdFlow, EveryRequestIsLoggedWithItsKindWhetherOrNotAnAdIsReady) {
  struct Case {
    const char* readiness;
    const char* cashAfterClick;  // before any video could have finished
  };
  // Not ready: the reward is granted at once. Ready: only when the video is watched to the end.
  for (const Case c : {Case{"unready", "8000"}, Case{"ready", "2000"}}) {
    TempDir dir;
    auto r = RunDriver(std::string(R"(
frames 1
click CheckInPanel/PanelReturnClick
click CoverPanel/PanelPlayClick
events
ads rewarded )") + c.readiness + R"(
click TopPanel/OnFreeCoinClick
get TopPanel/txtCash
seconds 1
get TopPanel/txtCash
events
click MainPanel/PanelPlayClick
ads interstitial )" + c.readiness + R"(
click LevelPanel/PanelPlayClick
until-scene Map 2000
events
)",
                       dir.Path());
    ASSERT_EQ(r.status, 0) << c.readiness << r.stderrText;
    const auto cash = r.All("text");
    ASSERT_EQ(cash.size(), 2u);
    EXPECT_EQ((*cash[0])["text"], c.cashAfterClick) << c.readiness;
    EXPECT_EQ((*cash[1])["text"], "8000") << c.readiness;  // a finished video pays
    EXPECT_EQ(AdRequestNames(r), (std::vector<std::string>{"JiangLi", "ChaYeShi"})) << c.readiness;
  }
}

// A player who pauses three times in a minute sees one ad: the network's cap holds the others
// back, and those pauses open at once, each request logged. `ads interstitial ready` forces one.
TEST(AdFlow, ThreePausesInAMinuteShowOneAdUnlessOneIsForced) {
  TempDir dir;
  std::string script = "events\n";
  for (int i = 0; i < 3; ++i) script += "click OnClickPause\nads\nseconds 1\nclick PausePanel/OnResume\nseconds 3\n";
  script += "ads interstitial ready\nclick OnClickPause\nads\nseconds 1\npanels\nevents\n";
  auto r = RunDriver(script, dir.Path(), {"--scene", "Map"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  std::vector<bool> showing;
  for (const auto* a : r.All("ads")) showing.push_back(!(*a)["ads"]["showing"].is_null());
  EXPECT_EQ(showing, (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(AdRequestNames(r), std::vector<std::string>(4, "ChaYeShi"));
  const auto panels = r.All("panels");
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_NE((*panels[0])["panels"].dump().find("PausePanel"), std::string::npos);
}

TEST(LinkFlow, PrivacyAndRateOpenTheirAddressesAndAreRecorded) {
  TempDir dir;
  auto r = RunDriver(R"(
frames 1
click CheckInPanel/PanelReturnClick
click OnYinSiClick
click OnRateClick
click OnShareClick
click OnMoreGameClick
links
links
)",
                     dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto links = r.All("links");
  ASSERT_EQ(links.size(), 2u);
  const auto& opened = (*links[0])["links"];
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_NE(opened[0].get<std::string>().find("privacy"), std::string::npos);
  EXPECT_EQ(opened[1], opened[2]);  // rate and share open the same page
  EXPECT_NE(opened[1].get<std::string>().find("/store/apps/details?id=com.corvinta.Ravelmoor"), std::string::npos);
  EXPECT_NE(opened[3].get<std::string>().find("/store/apps/dev?id="), std::string::npos);
  EXPECT_TRUE((*links[1])["links"].empty());  // reported once
}

}  // namespace
