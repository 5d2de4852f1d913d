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

// Finds one matching event anywhere in the list, so order, repeats and other events don't matter,
// and an empty list gives false.
bool HasOpenPanel(const json& events, const std::string& name) {
  // The name is tested before params is read because operator[] on a const json needs the key to
  // be there, and other events may carry no "Name".
  for (const auto& e : events)
    if (e["name"] == "OpenPanel" && e["params"]["Name"] == name) return true;
  return false;
}

// Follows one sum of money through two screens: 2000 at the start, 250 from the check-in, 1000
// spent on bombs. The saved value and the label in the top bar are both read, so a purchase that
// updates one but not the other fails.
TEST(EconomyDriver, CheckInOverTheCoverThenTheStore) {
  TempDir dir;
  // Lines that ask something (panels, get, pref, events) add one answer each, in script order,
  // while clicks, keys and waits that succeed add none. So the first panels is answer 0 and the
  // Cash read after the check-in is answer 3. A query put in the middle shifts the indices of
  // those after it.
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
  // The count is asserted before any indexing, so a script that stopped early ends the test here
  // instead of reading past the last answer.
  ASSERT_EQ(r.answers.size(), 20u);
  EXPECT_EQ(r.answers[0]["panels"], json::array({"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(r.answers[1]["active"], true);
  EXPECT_EQ(r.answers[2]["active"], false);
  // 2000 in a fresh save plus the first day's 250.
  EXPECT_EQ(r.answers[3]["value"], 2250);
  EXPECT_EQ(r.answers[4]["text"], "+ 250 CASH");
  EXPECT_EQ(r.answers[5]["active"], true);
  EXPECT_EQ(r.answers[6]["active"], false) << "the tip hides after its rise";
  EXPECT_EQ(r.answers[7]["active"], true);
  EXPECT_EQ(r.answers[8]["active"], false);
  EXPECT_TRUE(HasOpenPanel(r.answers[9]["events"], "CheckIn"));

  // Searched by name instead of compared whole, so the order of the panels and any others shown
  // with the store don't matter here.
  const json& shown = r.answers[10]["panels"];
  EXPECT_NE(std::find(shown.begin(), shown.end(), "StorePanel"), shown.end()) << shown;
  EXPECT_NE(std::find(shown.begin(), shown.end(), "TopPanel"), shown.end()) << shown;
  EXPECT_EQ(r.answers[11]["text"], "2250");
  // The window shows what is missing, not the price: 6000 - 2250 = 3750.
  EXPECT_EQ(r.answers[12]["text"], "3750") << "JTL costs 6000";
  EXPECT_EQ(r.answers[13]["text"], "BOMBS");
  // The refused weapon took nothing, so the bombs are paid from the full sum: 2250 - 1000 = 1250.
  EXPECT_EQ(r.answers[14]["value"], 1250);
  EXPECT_EQ(r.answers[15]["value"], 10) << "5 bombs to start with, 5 bought";
  EXPECT_EQ(r.answers[16]["text"], "10");
  EXPECT_EQ(r.answers[17]["text"], "1250");
  EXPECT_TRUE(HasOpenPanel(r.answers[18]["events"], "Store"));
  EXPECT_EQ(r.answers[19]["panels"], json::array({"MainPanel", "TopPanel"}));
}

// Three runs share one directory, so the claim made in the first is known to the later ones. The
// wait is counted from the moment of the claim: at 19:59 the next day the date has changed but
// only 23 hours 59 minutes have passed, and at 20:01 a full day has.
TEST(EconomyDriver, TheNextCheckInComesInALaterRunADayLater) {
  TempDir dir;
  auto first = RunDriver("clock set 2024-01-01 20:00:00\nframes 2\nclick CheckInPanel/CheckInItem-0/QianDaoButton\n",
                         dir.Path());
  ASSERT_EQ(first.status, 0) << first.stderrText;

  // This run claims nothing, so it leaves the stored check-in as the first run wrote it for the
  // run below.
  auto early = RunDriver("clock set 2024-01-02 19:59:00\nframes 2\npanels\n", dir.Path());
  ASSERT_EQ(early.status, 0) << early.stderrText;
  // at() throws when the script gave no answer, so a short run fails the test instead of reading
  // out of range.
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
  // The first day now shows as claimed and the second day's button is live, so the progress was
  // kept as well as the time.
  EXPECT_EQ(later.answers.at(1)["active"], true);
  EXPECT_EQ(later.answers.at(2)["active"], true);
}

TEST(EconomyDriver, SpinStarsAndFreeCoins) {
  TempDir dir;
  // The wait of 2.2 seconds outlasts the two-second turn, so the prize window is looked at once
  // before and once after the wheel stops. The seed makes the draw repeatable, yet the checks
  // below don't rely on which prize it gives.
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
  // Only the two cash prizes change the balance; for bombs, medkits or the rifle won is 0 and the
  // cash must stay at 1800.
  const int won = prize == "+500 CASH" ? 500 : prize == "+300 CASH" ? 300 : 0;
  EXPECT_EQ(cash, 1800 + won) << prize;
  const std::set<std::string> texts{"+500 CASH", "BOMB x5", "+300 CASH", "ASSAULTRIFLE2", "MEDKIT x3"};
  // An unknown text would also count as 0 above and could pass, so the text itself must be one of
  // the wheel's five.
  EXPECT_TRUE(texts.count(prize)) << prize;
  EXPECT_EQ(r.answers[5]["text"], "9000");
  EXPECT_EQ(r.answers[6]["active"], true);
  EXPECT_EQ(r.answers[7]["text"], "The reward has been issued!");
  // The stars pay 5000 + 7000 + 9000 = 21000, the fourth press pays nothing, and the free coins
  // add 6000.
  EXPECT_EQ(r.answers[8]["value"], cash + 21000 + 6000);
  EXPECT_EQ(r.answers[9]["text"], std::to_string(cash + 21000 + 6000));
  EXPECT_EQ(r.answers[10]["self"], false) << "a video is ready: no lock";
}

// With 2000 cash, three goes at the 1000 bombs: two are bought, the third meets the shortfall
// window. The weapon is bought once and then shows as owned.
TEST(EconomyDriver, TheStoreSellsOnlyWhatTheCashPaysForAndTheWeaponOnce) {
  TempDir dir;
  // The third Buy is not followed by a confirmation click, because the shortfall window opens
  // straight from Buy. It has to be closed before the script goes on to the free coins.
  auto r = RunDriver(R"(frames 2
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnStoreClick
click StoreItem-0/BuyButton
click PopMenu/OnSureBuyClick
get StorePanel/PopMenu
click StoreItem-0/BuyButton
click PopMenu/OnSureBuyClick
click StoreItem-0/BuyButton
get StorePanel/PopMenu
get PopPurchase/NeedGold
pref Cash
pref ZhaDan
click PopPurchase/OnPopPurchaseClose
ads rewarded unready
click TopPanel/OnFreeCoinClick
click TopPanel/OnFreeCoinClick
click StoreItem-3/BuyButton
click PopMenu/OnSureBuyClick
pref Cash
get StoreItem-3/BuyButton
get StoreItem-3/BuyButton/OwnedMark
click StorePanel/PanelReturnClick
click MainPanel/OnStoreClick
get StoreItem-3/BuyButton
click StoreItem-3/BuyButton
)",
                     dir.Path());
  // The status is not asserted first as elsewhere, since this script is meant to end in a refused
  // click; the count shows that it got as far as that last line.
  ASSERT_EQ(r.answers.size(), 10u) << r.stderrText;
  EXPECT_EQ(r.answers[0]["active"], false) << "the confirmation closes with the purchase";
  EXPECT_EQ(r.answers[1]["active"], false);
  // Two purchases use up 2000 - 2 * 1000 = 0, so the third lacks all 1000.
  EXPECT_EQ(r.answers[2]["text"], "1000") << "short by the whole price";
  EXPECT_EQ(r.answers[3]["value"], 0);
  EXPECT_EQ(r.answers[4]["value"], 15) << "5 to start with, 5 twice";
  EXPECT_EQ(r.answers[5]["value"], 6000) << "12000 of free cash, 6000 for the weapon";
  EXPECT_EQ(r.answers[6]["interactable"], false);
  EXPECT_EQ(r.answers[7]["active"], true);
  EXPECT_EQ(r.answers[7]["text"], "OWNED");
  EXPECT_EQ(r.answers[8]["interactable"], false) << "and on the next visit";
  // An owned weapon's Buy cannot be pressed.
  EXPECT_EQ(r.status, 2);
  // A refused click does add an answer, holding the error, which is why the last click is answer
  // 9.
  EXPECT_NE(r.answers[9]["error"].get<std::string>().find("not interactable"), std::string::npos) << r.answers[9];
}

TEST(EconomyDriver, OneTurnOfTheWheelAtATimeAndAPrizeWonWhileAwayWaits) {
  TempDir dir;
  // The panel is left one second into the turn and two more seconds pass on the hub, three in all
  // against a turn of two, so the wheel stops while its panel is hidden.
  auto r = RunDriver(R"(frames 2
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnSpinClick
click SpinPanel/OnStartChouJiangClick
seconds 1
click SpinPanel/OnStartChouJiangClick
pref Cash
click SpinPanel/PanelReturnClick
seconds 2
panels
pref Cash
click MainPanel/OnSpinClick
get SpinPanel/PopRewardSubPanel
get SpinPanel/PopRewardSubPanel/rewardText
click SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose
get SpinPanel/PopRewardSubPanel
)",
                     dir.Path(), {"--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 6u);
  EXPECT_EQ(r.answers[0]["value"], 1800) << "the second press while turning takes nothing";
  EXPECT_EQ(r.answers[1]["panels"], json::array({"MainPanel", "TopPanel"}));
  const int cash = r.answers[2]["value"];
  EXPECT_EQ(r.answers[3]["active"], true) << "the prize shows on coming back";
  const std::string prize = r.answers[4]["text"];
  const int won = prize == "+500 CASH" ? 500 : prize == "+300 CASH" ? 300 : 0;
  // Cash was read on the hub, before the prize window was seen, so the prize is paid at the stop
  // and not when the window opens or closes.
  EXPECT_EQ(cash, 1800 + won) << prize;
  EXPECT_EQ(r.answers[5]["active"], false);
}

// A fresh save never had the star day's stamp: the stars must still come back the next day.
TEST(EconomyDriver, DailyStarsComeBackTheNextDayOnAFreshSave) {
  TempDir dir;
  // The steps from start to spin panel, shared by the runs. Escape clears the check-in panel from
  // over the cover before the play click. The clock is left out because each run puts its own in
  // front.
  const std::string toStars = "frames 2\nkey Escape\nclick CoverPanel/PanelPlayClick\nclick MainPanel/OnSpinClick\n";
  auto first = RunDriver("clock set 2024-05-05 10:00:00\n" + toStars +
                             "pref SpinStarMakeTime\nclick SpinPanel/RewardStar\nclick SpinPanel/RewardStar\n"
                             "click SpinPanel/RewardStar\nclick SpinPanel/RewardStar\npref SpinStar\npref Cash\n",
                         dir.Path());
  ASSERT_EQ(first.status, 0) << first.stderrText;
  ASSERT_EQ(first.answers.size(), 3u);
  // value() falls back to false when the answer has no "absent" field, so a stored stamp passes.
  EXPECT_FALSE(first.answers[0].value("absent", false)) << "written at the first showing";
  EXPECT_EQ(first.answers[1]["value"], 3);
  EXPECT_EQ(first.answers[2]["value"], 2000 + 21000);

  auto sameDay = RunDriver("clock set 2024-05-05 23:59:00\n" + toStars + "click SpinPanel/RewardStar\npref Cash\n",
                           dir.Path());
  ASSERT_EQ(sameDay.status, 0) << sameDay.stderrText;
  // Four stars were asked for on this date and three paid; the extra press late the same evening
  // leaves 23000 as it was.
  EXPECT_EQ(sameDay.answers.at(0)["value"], 23000);

  // A year on, the same date is another day.
  for (const char* when : {"2024-05-06 00:00:01", "2025-05-06 09:00:00"}) {
    // The order counts: the first pass stamps 6 May 2024 and leaves one star, and the second must
    // clear that star on 6 May 2025. Without a reset it would read 2 instead of 1.
    SCOPED_TRACE(when);
    auto later = RunDriver(std::string("clock set ") + when + "\n" + toStars +
                               "get SpinPanel/StarRewardInfo\nclick SpinPanel/RewardStar\npref SpinStar\n",
                           dir.Path());
    ASSERT_EQ(later.status, 0) << later.stderrText;
    ASSERT_EQ(later.answers.size(), 2u);
    EXPECT_EQ(later.answers[0]["text"], "0");
    EXPECT_EQ(later.answers[1]["value"], 1);
  }
}

TEST(EconomyDriver, TheFreeCashLockFollowsReadinessAfterEveryPanelChange) {
  TempDir dir;
  // Several panels are opened and closed before readiness changes, so the lock must still be
  // updated after them. Each wait of 3.1 seconds gives it time to catch up with the new state.
  auto r = RunDriver(R"(frames 2
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnStoreClick
click StorePanel/PanelReturnClick
click MainPanel/OnSpinClick
click SpinPanel/PanelReturnClick
ads rewarded unready
seconds 3.1
get TopPanel/OnFreeCoinClick/LockImg
ads rewarded ready
seconds 3.1
get TopPanel/OnFreeCoinClick/LockImg
)",
                     dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 2u);
  EXPECT_EQ(r.answers[0]["self"], true) << "no video ready: locked";
  EXPECT_EQ(r.answers[1]["self"], false);
}

}  // namespace
