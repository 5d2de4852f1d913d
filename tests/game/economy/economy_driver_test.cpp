// The economy screens end to end: the real "Menu" scene driven headless, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

bool HasOpenPanel(const json& events, const std::string& name) {
  for (const auto& e : events)
    if (e["name"] == "OpenPanel" && e["params"]["Name"] == name) return true;
  return false;
}

TEST(EconomyDriver, CheckInOverTheCoverThenTheStore) {
  TempDir dir;
  auto r = RunDriver(R"(clock set 2024-01-01 20:00:00
frames 2
panels
get CheckInPanel/CheckInItem-0/QianDaoButton
get CheckInPanel/CheckInItem-1/QianDaoButton
click CheckInPanel/CheckInItem-0/QianDaoButton
pref Cash
get CheckInPanel/RewardTip/rewardText
get CheckInPanel/RewardTip
seconds 1.1
get CheckInPanel/RewardTip
get CheckInPanel/CheckInItem-0/RewardOK
get CheckInPanel/CheckInItem-0/QianDaoButton
events
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnStoreClick
panels
get TopPanel/txtCash
click StorePanel/StoreItem-3/BuyButton
get StorePanel/PopPurchase/NeedGold
click StorePanel/PopPurchase/OnPopPurchaseClose
click StorePanel/StoreItem-0/BuyButton
get StorePanel/PopMenu/BuySubPanelTitle
click StorePanel/PopMenu/OnSureBuyClick
pref Cash
pref ZhaDan
get StorePanel/ZhaDanInfo
get TopPanel/txtCash
events
click StorePanel/PanelReturnClick
panels
)",
                     dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 20u);
  EXPECT_EQ(r.answers[0]["panels"], json::array({"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(r.answers[1]["active"], true);
  EXPECT_EQ(r.answers[2]["active"], false);
  EXPECT_EQ(r.answers[3]["value"], 2250);
  EXPECT_EQ(r.answers[4]["text"], "+ 250 CASH");
  EXPECT_EQ(r.answers[5]["active"], true);
  EXPECT_EQ(r.answers[6]["active"], false) << "the tip hides after its rise";
  EXPECT_EQ(r.answers[7]["active"], true);
  EXPECT_EQ(r.answers[8]["active"], false);
  EXPECT_TRUE(HasOpenPanel(r.answers[9]["events"], "CheckIn"));

  const json& shown = r.answers[10]["panels"];
  EXPECT_NE(std::find(shown.begin(), shown.end(), "StorePanel"), shown.end()) << shown;
  EXPECT_NE(std::find(shown.begin(), shown.end(), "TopPanel"), shown.end()) << shown;
  EXPECT_EQ(r.answers[11]["text"], "2250");
  EXPECT_EQ(r.answers[12]["text"], "3750") << "JTL costs 6000";
  EXPECT_EQ(r.answers[13]["text"], "BOMBS");
  EXPECT_EQ(r.answers[14]["value"], 1250);
  EXPECT_EQ(r.answers[15]["value"], 10) << "5 bombs to start with, 5 bought";
  EXPECT_EQ(r.answers[16]["text"], "10");
  EXPECT_EQ(r.answers[17]["text"], "1250");
  EXPECT_TRUE(HasOpenPanel(r.answers[18]["events"], "Store"));
  EXPECT_EQ(r.answers[19]["panels"], json::array({"MainPanel", "TopPanel"}));
}

TEST(EconomyDriver, TheNextCheckInComesInALaterRunADayLater) {
  TempDir dir;
  auto first = RunDriver("clock set 2024-01-01 20:00:00\nframes 2\nclick CheckInPanel/CheckInItem-0/QianDaoButton\n",
                         dir.Path());
  ASSERT_EQ(first.status, 0) << first.stderrText;

  auto early = RunDriver("clock set 2024-01-02 19:59:00\nframes 2\npanels\n", dir.Path());
  ASSERT_EQ(early.status, 0) << early.stderrText;
  EXPECT_EQ(early.answers.at(0)["panels"], json::array({"CoverPanel"})) << "not a day yet";

  auto later = RunDriver(R"(clock set 2024-01-02 20:01:00
frames 2
panels
get CheckInPanel/CheckInItem-0/RewardOK
get CheckInPanel/CheckInItem-1/QianDaoButton
)",
                         dir.Path());
  ASSERT_EQ(later.status, 0) << later.stderrText;
  EXPECT_EQ(later.answers.at(0)["panels"], json::array({"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(later.answers.at(1)["active"], true);
  EXPECT_EQ(later.answers.at(2)["active"], true);
}

TEST(EconomyDriver, SpinStarsAndFreeCoins) {
  TempDir dir;
  auto r = RunDriver(R"(clock set 2024-05-05 10:00:00
frames 2
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnSpinClick
click SpinPanel/OnStartChouJiangClick
pref Cash
get SpinPanel/PopRewardSubPanel
seconds 2.2
get SpinPanel/PopRewardSubPanel
get SpinPanel/PopRewardSubPanel/rewardText
pref Cash
click SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose
click SpinPanel/RewardStar
click SpinPanel/RewardStar
click SpinPanel/RewardStar
get SpinPanel/StarRewardInfo
get SpinPanel/StarList/Star-2
click SpinPanel/RewardStar
get SpinPanel/PopRewardSubPanel/rewardText
ads rewarded unready
click TopPanel/OnFreeCoinClick
pref Cash
get TopPanel/txtCash
ads rewarded ready
seconds 3.1
get TopPanel/OnFreeCoinClick/LockImg
)",
                     dir.Path(), {"--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 11u);
  EXPECT_EQ(r.answers[0]["value"], 1800) << "a spin costs 200";
  EXPECT_EQ(r.answers[1]["active"], false) << "no prize while the wheel turns";
  EXPECT_EQ(r.answers[2]["active"], true);
  const std::string prize = r.answers[3]["text"];
  const int cash = r.answers[4]["value"];
  const int won = prize == "+500 CASH" ? 500 : prize == "+300 CASH" ? 300 : 0;
  EXPECT_EQ(cash, 1800 + won) << prize;
  const std::set<std::string> texts{"+500 CASH", "BOMB x5", "+300 CASH", "ASSAULTRIFLE2", "MEDKIT x3"};
  EXPECT_TRUE(texts.count(prize)) << prize;
  EXPECT_EQ(r.answers[5]["text"], "9000");
  EXPECT_EQ(r.answers[6]["active"], true);
  EXPECT_EQ(r.answers[7]["text"], "The reward has been issued!");
  EXPECT_EQ(r.answers[8]["value"], cash + 21000 + 6000);
  EXPECT_EQ(r.answers[9]["text"], std::to_string(cash + 21000 + 6000));
  EXPECT_EQ(r.answers[10]["self"], false) << "a video is ready: no lock";
}

}  // namespace
