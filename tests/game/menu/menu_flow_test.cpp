// The menu driven end to end through the headless driver, as a player and QA would.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

// Keeps the order in which the panels were logged. Missing keys make `at` throw, so an answer of
// the wrong shape fails the test instead of passing as an empty list.
std::vector<std::string> OpenPanelNames(const json& events) {
  std::vector<std::string> out;
  for (const auto& e : events.at("events"))
    if (e.at("name") == "OpenPanel") out.push_back(e.at("params").at("Name").get<std::string>());
  return out;
}

// An `events` answer holds only what was logged since the one before it. Escape closes the
// check-in and shows the cover again, which is why the second list starts with a Cover of its own.
TEST(MenuFlow, NewPlayerGoesFromTheCoverIntoALevel) {
  TempDir dir;
  const auto r = RunDriver(R"(
frames 1
panels
events
key Escape
click CoverPanel/PanelPlayClick
panels
click MainPanel/PanelPlayClick
panels
get LevelItem-0/txtLevelName
events
click LevelPanel/PanelPlayClick
panels
until-scene Map 1200
events
)",
                           dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto panels = r.All("panels");
  // `All` picks the answers that carry the given key, in script order, so index 0 to 3 follow the
  // four `panels` commands. The count is asserted first because the indexing below relies on it.
  ASSERT_EQ(panels.size(), 4u);
  EXPECT_EQ(panels[0]->at("panels"), json({"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(panels[1]->at("panels"), json({"MainPanel", "TopPanel"}));
  EXPECT_EQ(panels[2]->at("panels"), json({"LevelPanel", "TopPanel"}));
  EXPECT_EQ(panels[3]->at("panels"), json({"LoadingPanel"}));
  // Item names count from 0 and labels from 1: LevelItem-0 reads "Lv.1", and the same level is
  // logged further down with Index 0.
  EXPECT_EQ(r.Find("path")->at("text"), "Lv.1");

  const auto events = r.All("events");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]->at("events").at(0).at("name"), "LoadedMenuScene");
  EXPECT_EQ(OpenPanelNames(*events[0]), (std::vector<std::string>{"Cover", "CheckIn"}));
  EXPECT_EQ(OpenPanelNames(*events[1]), (std::vector<std::string>{"Cover", "Main", "Level"}));

  // Loading: the panel, the level (an integer index), then one interstitial before the level.
  const json& loading = events[2]->at("events");
  std::vector<std::string> names;
  for (const auto& e : loading) names.push_back(e.at("name"));
  // Guards the fixed positions read below: indexing past the end of the vector would be undefined,
  // not a clean failure.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "OpenPanel");
  EXPECT_EQ(loading.at(0).at("params").at("Name"), "Loading");
  EXPECT_EQ(names[1], "LoadLevel");
  EXPECT_TRUE(loading.at(1).at("params").at("Index").is_number_integer());
  EXPECT_EQ(loading.at(1).at("params").at("Index"), 0);
  EXPECT_EQ(names[2], "TanChuGuangGao");
  // The position check above finds the first ad event; this count covers the whole list, so a
  // second ad asked for later in the load would fail here.
  EXPECT_EQ(std::count(names.begin(), names.end(), "TanChuGuangGao"), 1);
  EXPECT_NE(std::find(names.begin(), names.end(), "LoadedMapScene"), names.end());
}

// The menu music starts with a delay of three seconds, so the script waits before its first
// `sounds`. Without the wait the playing check would fail, and muting would be tested on silence.
TEST(MenuFlow, MusicSwitchMutesThePlayingMenuMusicAtOnce) {
  TempDir dir;
  const auto r = RunDriver(R"(
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnSetClick
seconds 3
sounds
switch Music off
sounds
switch Music on
sounds
pref MusicMute
get SetPanel/txtSens
)",
                           dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto sounds = r.All("music");
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0]->at("music").at("clip"), "MenuBG");
  EXPECT_EQ(sounds[0]->at("music").at("playing"), true);
  EXPECT_EQ(sounds[0]->at("music").at("mute"), false);
  EXPECT_EQ(sounds[1]->at("music").at("mute"), true);
  // One click, from the switch itself: the earlier button clicks went out with the first `sounds`
  // answer. It is unmuted, so turning the music off leaves the effects audible.
  EXPECT_EQ(sounds[1]->at("effects"), json::parse(R"([{"clip":"NormalClick","muted":false,"volume":1.0}])"));
  EXPECT_EQ(sounds[2]->at("music").at("mute"), false);
  // The stored value follows the last switch: off and then on again ends at 0, the unmuted state.
  EXPECT_EQ(r.Find("key")->at("value"), 0);
  EXPECT_EQ(r.Find("path")->at("text"), "SENSITIVITY : 0.29 / 1");
}

// The Buy button is pressed twice at the same $12000 price. With 2000 in cash the first press must
// change nothing; with 14000 the second one goes through.
TEST(MenuFlow, ArmouryPurchaseWithTheFreeCash) {
  TempDir dir;
  const auto r = RunDriver(R"(
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnWeaponClick
click WeaponItems/Minigun
get WeaponPanel/txtUnLockPrice
click WeaponPanel/BuyButton
pref Weapon-Minigun-Lock
click TopPanel/OnFreeCoinClick
seconds 1
click TopPanel/OnFreeCoinClick
seconds 1
get TopPanel/txtCash
click WeaponPanel/BuyButton
get TopPanel/txtCash
get WeaponPanel/UnEquipButton
pref Weapon-Minigun-Lock
key Escape
panels
)",
                           dir.Path(), {"--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto gets = r.All("path");
  // In script order: the price, the cash after both free-coin rewards, the cash after the
  // purchase, and the un-equip button.
  ASSERT_EQ(gets.size(), 4u);
  EXPECT_EQ(gets[0]->at("text"), "$12000");
  // 2000 + 6000 + 6000 pays for it with 2000 left.
  EXPECT_EQ(gets[1]->at("text"), "14000");
  EXPECT_EQ(gets[2]->at("text"), "2000");
  // No equip button was pressed, so a shown UnEquipButton means that buying also equips the
  // weapon.
  EXPECT_EQ(gets[3]->at("active"), true);
  const auto prefs = r.All("key");
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]->at("value"), 1);  // too dear at first: still locked
  EXPECT_EQ(prefs[1]->at("value"), 0);
  EXPECT_EQ(r.Find("panels")->at("panels"), json({"MainPanel", "TopPanel"}));
}

// Shared tail of the scripts below. It has to start on the hub, since its first click is on
// MainPanel, and it adds exactly one answer, the player's kit, which is therefore the last one.
constexpr const char* kIntoTheLevel = R"(
click MainPanel/PanelPlayClick
click LevelPanel/PanelPlayClick
until-scene Map 1200
seconds 1
kit player
)";

// Selecting a weapon shows it with its Buy button, but only a bought one goes into the level.
TEST(MenuFlow, AWeaponSelectedButNotBoughtStaysInTheArmoury) {
  // Both runs share this directory. The second starts from what the first saved, including the
  // Minigun selection, so it can press Buy without choosing a weapon again.
  TempDir dir;
  const auto chosen = RunDriver(std::string(R"(
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnWeaponClick
click WeaponItems/Minigun
get WeaponPanel/BuyButton
get WeaponPanel/txtUnLockPrice
key Escape
)") + kIntoTheLevel,
                                dir.Path());
  ASSERT_EQ(chosen.status, 0) << chosen.stderrText;
  ASSERT_EQ(chosen.answers.size(), 3u);
  EXPECT_EQ(chosen.answers[0]["active"], true);
  EXPECT_EQ(chosen.answers[1]["text"], "$12000");
  // The saved selection is the Minigun, yet the level hands out M1911: the lock decides what is
  // carried, not the selection.
  EXPECT_EQ(chosen.answers[2]["weapon"], "M1911");
  EXPECT_EQ(chosen.answers[2]["carried"], json({"M1911"}));

  // Bought, the same selection is the weapon in hand.
  const auto bought = RunDriver(std::string(R"(
ads rewarded unready
key Escape
click CoverPanel/PanelPlayClick
click TopPanel/OnFreeCoinClick
click TopPanel/OnFreeCoinClick
click MainPanel/OnWeaponClick
click WeaponPanel/BuyButton
key Escape
)") + kIntoTheLevel,
                                dir.Path());
  // With rewarded ads unready the free-coin clicks need no wait in the script. They have to lift
  // the starting 2000 to at least 12000, or the purchase would fail and M1911 would still be in
  // hand.
  ASSERT_EQ(bought.status, 0) << bought.stderrText;
  ASSERT_EQ(bought.answers.size(), 1u);
  EXPECT_EQ(bought.answers[0]["weapon"], "Minigun");
}

// The store purchase first brings the cash from 2000 to 1000, so that an erase shows up as a
// changed amount. The question is then declined with its close button, declined with Escape, and
// finally confirmed.
TEST(MenuFlow, TheResetKeyAsksAndAnEraseIsANewGameArmedAtOnce) {
  TempDir dir;
  const auto r = RunDriver(std::string(R"(
key Escape
click CoverPanel/PanelPlayClick
click MainPanel/OnStoreClick
click StoreItem-0/BuyButton
click PopMenu/OnSureBuyClick
key C
panels
pref Cash
click ResetPanel/OnResetCloseClick
key C
key Escape
panels
pref Cash
log
key C
click ResetPanel/OnSureResetClick
log
panels
get TopPanel/txtCash
get StorePanel/ZhaDanInfo
pref Cash
pref Weapon-M1911-Lock
click StorePanel/PanelReturnClick
)") + kIntoTheLevel,
                           dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // Two rounds of panels and cash, two logs, panels, two labels, two prefs and the kit make
  // twelve. A command added to the script shifts the indexes below.
  ASSERT_EQ(r.answers.size(), 12u);
  EXPECT_EQ(r.answers[0]["panels"], json({"StorePanel", "TopPanel", "ResetPanel"}));
  EXPECT_EQ(r.answers[1]["value"], 1000) << "asked, not erased";
  EXPECT_EQ(r.answers[2]["panels"], json({"StorePanel", "TopPanel"})) << "Back answers the question";
  EXPECT_EQ(r.answers[3]["value"], 1000);
  EXPECT_EQ(r.answers[4]["log"], json::array());
  ASSERT_EQ(r.answers[5]["log"].size(), 1u);
  EXPECT_EQ(r.answers[5]["log"][0]["level"], "error");
  EXPECT_EQ(r.answers[5]["log"][0]["text"], "DeleteAll: every saved value erased (reset confirmed)");
  EXPECT_EQ(r.answers[6]["panels"], json({"StorePanel", "TopPanel"}));
  EXPECT_EQ(r.answers[7]["text"], "2000");
  EXPECT_EQ(r.answers[8]["text"], "5");
  // The bar reads 2000 while no Cash key is stored: the starting amount is a default applied on
  // reading, not a value the reset writes back.
  EXPECT_TRUE(r.answers[9].value("absent", false));
  EXPECT_EQ(r.answers[10]["value"], 0) << "seeded again at once";
  // Into a level without a restart: armed.
  EXPECT_EQ(r.answers[11]["weapon"], "M1911");
}

// The first-run seeding writes every record before it clears its flag, so a run killed in
// between seeds again at the next start.
TEST(MenuFlow, TheFirstRunSeedingClearsItsFlagLast) {
  // The journal shows the order of the writes, which the final saved values cannot.
  TempDir dir;
  const std::string journal = dir.Path() + "/journal.ndjson";
  const auto r = RunDriver("frames 1\n", dir.Path(), {"--write-journal", journal});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  std::ifstream in(journal);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    const json j = json::parse(line);
    // Only "done" entries count, so the list holds finished writes in the order they finished.
    if (j.at("op") == "done") keys.push_back(j.at("key"));
  }
  const auto flag = std::find(keys.begin(), keys.end(), "FirstInitWeapon");
  // Must stop the test when the flag is missing: the last loop starts at `flag + 1`, which is
  // invalid if `flag` is the end iterator.
  ASSERT_NE(flag, keys.end());
  int records = 0;
  // `rfind` with position 0 matches only at the start, so this is a prefix test. FirstInitWeapon
  // contains "Weapon" but does not begin with it, and is not counted.
  for (auto k = keys.begin(); k != flag; ++k) records += k->rfind("Weapon", 0) == 0;
  EXPECT_EQ(records, 8) << "six locks, M1911's mark and the selection first";
  for (auto k = flag + 1; k != keys.end(); ++k) EXPECT_NE(k->rfind("Weapon", 0), 0u) << *k;
}

// Unlike the other scripts, this one sends no Escape first, so the check-in still lies over the
// cover when Play is pressed. One press has to clear both panels.
TEST(MenuFlow, PlayOnTheCoverUnderTheCheckInGoesToTheHub) {
  TempDir dir;
  const auto r = RunDriver("frames 1\npanels\nclick CoverPanel/PanelPlayClick\npanels\n", dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto panels = r.All("panels");
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0]->at("panels"), json({"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(panels[1]->at("panels"), json({"MainPanel", "TopPanel"}));
}

}  // namespace
