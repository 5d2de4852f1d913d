// The menu driven end to end through the headless driver, as a player and QA would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

std::vector<std::string> OpenPanelNames(const json& events) {
  std::vector<std::string> out;
  for (const auto& e : events.at("events"))
    if (e.at("name") == "OpenPanel") out.push_back(e.at("params").at("Name").get<std::string>());
  return out;
}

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
  ASSERT_EQ(panels.size(), 4u);
  EXPECT_EQ(panels[0]->at("panels"), json({"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(panels[1]->at("panels"), json({"MainPanel", "TopPanel"}));
  EXPECT_EQ(panels[2]->at("panels"), json({"LevelPanel", "TopPanel"}));
  EXPECT_EQ(panels[3]->at("panels"), json({"LoadingPanel"}));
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
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "OpenPanel");
  EXPECT_EQ(loading.at(0).at("params").at("Name"), "Loading");
  EXPECT_EQ(names[1], "LoadLevel");
  EXPECT_TRUE(loading.at(1).at("params").at("Index").is_number_integer());
  EXPECT_EQ(loading.at(1).at("params").at("Index"), 0);
  EXPECT_EQ(names[2], "TanChuGuangGao");
  EXPECT_EQ(std::count(names.begin(), names.end(), "TanChuGuangGao"), 1);
  EXPECT_NE(std::find(names.begin(), names.end(), "LoadedMapScene"), names.end());
}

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
  EXPECT_EQ(sounds[1]->at("effects"), json::parse(R"([{"clip":"NormalClick","muted":false}])"));
  EXPECT_EQ(sounds[2]->at("music").at("mute"), false);
  EXPECT_EQ(r.Find("key")->at("value"), 0);
  EXPECT_EQ(r.Find("path")->at("text"), "SENSITIVITY : 0.29 / 1");
}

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
  ASSERT_EQ(gets.size(), 4u);
  EXPECT_EQ(gets[0]->at("text"), "$12000");
  // 2000 + 6000 + 6000 pays for it with 2000 left.
  EXPECT_EQ(gets[1]->at("text"), "14000");
  EXPECT_EQ(gets[2]->at("text"), "2000");
  EXPECT_EQ(gets[3]->at("active"), true);
  const auto prefs = r.All("key");
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]->at("value"), 1);  // too dear at first: still locked
  EXPECT_EQ(prefs[1]->at("value"), 0);
  EXPECT_EQ(r.Find("panels")->at("panels"), json({"MainPanel", "TopPanel"}));
}

}  // namespace
