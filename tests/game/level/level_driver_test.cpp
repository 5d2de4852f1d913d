// Whole levels of "Map" played through the headless driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

// The HUD panels that stay up once the touch layer is hidden, then the given screens.
json HudAnd(std::initializer_list<const char*> screens) {
  json list = json::array({"MissionStatePanel", "LevelInfoPanel", "MiniMapPanel"});
  for (const char* p : screens) list.push_back(p);
  return list;
}

const std::vector<std::string> kMap = {"--scene", "Map", "--seed", "7"};

struct PlayCase {
  const char* name;
  bool adReady;
  const char* exitButton;
  const char* nextScene;
};

class PlayLevelTest : public ::testing::TestWithParam<PlayCase> {};

// The scene's waves: {2, 1}, {2, 2}, {3, 2}, after the level's 3 s count.
TEST_P(PlayLevelTest, ClearsEveryWaveThenLeavesFromTheWinScreen) {
  const PlayCase& c = GetParam();
  TempDir dir;
  std::string script = c.adReady ? "" : "ads interstitial unready\n";
  script += R"(seconds 6
level
kit kill 3
seconds 5.5
level
kit kill 4
seconds 6
level
kit kill 5
seconds 2.05
panels
seconds 1
panels
get MissionWinPanel/txtGetCoin
get MissionWinPanel/txtKilled
get MissionWinPanel/txtLevel
get TouchCanvas
pref Cash
pref SelectScene-0-PlayMaxLevel
pref SelectScene-0-LevelLock-1
events
)";
  script += std::string("click MissionWinPanel/") + c.exitButton + "\nframes 2\nscene\npref SelectScene-0-LastSelectLevel\n";
  auto r = RunDriver(script, dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 15u);

  const int live[] = {3, 4, 5};
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(r.answers[w]["TotalEnemyNum"], 12);
    EXPECT_EQ(r.answers[w]["live"], live[w]) << "wave " << w;
    EXPECT_EQ(r.answers[w]["markers"], live[w]) << "wave " << w;
  }
  EXPECT_EQ(r.answers[1]["DeadEnemyNum"], 3);
  EXPECT_EQ(r.answers[2]["DeadEnemyNum"], 7);
  // With an ad ready the screen waits for it to close; without, it opens at the end of the delay.
  EXPECT_EQ(r.answers[3]["panels"], c.adReady ? HudAnd({}) : HudAnd({"MissionWinPanel"}));
  EXPECT_EQ(r.answers[4]["panels"], HudAnd({"MissionWinPanel"}));
  EXPECT_EQ(r.answers[5]["text"], "1200");
  EXPECT_EQ(r.answers[6]["text"], "12");
  EXPECT_EQ(r.answers[7]["text"], "1");
  EXPECT_EQ(r.answers[8]["active"], false);
  EXPECT_EQ(r.answers[9]["value"], 2000 + 12 * 100);
  EXPECT_EQ(r.answers[10]["value"], 1);
  EXPECT_EQ(r.answers[11]["value"], 0);

  // The achievements the level earned are logged as they are earned, the last at the win,
  // before the interstitial is asked for.
  std::vector<std::string> names, earned;
  for (auto& e : r.answers[12]["events"]) {
    if (e["name"] == "Achievement") {
      earned.push_back(e["params"]["Id"]);
      if (names.size() > 1) names.push_back("late Achievement");
    } else {
      names.push_back(e["name"]);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LoadedMapScene", "TanChuGuangGao", "OpenPanel"}));
  EXPECT_EQ(earned, (std::vector<std::string>{"FirstKill", "Streak5", "Streak10", "Flawless"}));
  EXPECT_EQ(r.answers[12]["events"].back()["params"]["Name"], "Win");

  EXPECT_EQ(r.answers[13]["scene"], c.nextScene);
  if (std::string(c.nextScene) == "Map")
    EXPECT_EQ(r.answers[14]["value"], 1);  // the next level is selected
  else
    EXPECT_EQ(r.answers[14].value("absent", false), true);
}

INSTANTIATE_TEST_SUITE_P(Driver, PlayLevelTest,
                         ::testing::Values(PlayCase{"AdNextLevel", true, "OnNextLevelClick", "Map"},
                                           PlayCase{"NoAdNextLevel", false, "OnNextLevelClick", "Map"},
                                           PlayCase{"AdMenu", true, "OnMenuClick", "Menu"},
                                           PlayCase{"NoAdMenu", false, "OnMenuClick", "Menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelDriver, KitCommandsReachTheHud) {
  TempDir dir;
  auto r = RunDriver(R"(ads interstitial unready
seconds 6
kit kill-twice
level
kit weapon 2
seconds 1
kit zoom on
frames 2
kit player
get ZoomUIObj
get JJBG
kit zoom off
frames 2
get JJBG
kit enemies
kit lose
frames 1
panels
get TouchCanvas
)",
                     dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 8u);
  EXPECT_EQ(r.answers[0]["DeadEnemyNum"], 1);  // both death paths, one kill
  EXPECT_EQ(r.answers[0]["live"], 2);
  EXPECT_EQ(r.answers[0]["markers"], 2);
  EXPECT_EQ(r.answers[1]["weapon"], "JTL");
  EXPECT_EQ(r.answers[1]["zoomed"], true);
  EXPECT_EQ(r.answers[1]["carried"], json::array());  // a fresh store owns nothing yet
  EXPECT_EQ(r.answers[2]["active"], true);            // the scope overlay
  EXPECT_EQ(r.answers[3]["active"], true);            // the sniper controls
  EXPECT_EQ(r.answers[4]["active"], false);
  EXPECT_EQ(r.answers[5]["enemies"].size(), 2u);
  EXPECT_EQ(r.answers[6]["panels"], HudAnd({"MissionLosePanel"}));
  EXPECT_EQ(r.answers[7]["active"], false);
}

// The answers of `reads` at a moment with monsters alive, a drop on the ground and the crates
// ready (the player made hard to kill), each of the `count` expected.
std::vector<json> AnswersAtALookMoment(const std::string& reads, size_t count) {
  TempDir dir;
  auto r = RunDriver("ads interstitial unready\nkit hp 100000\nseconds 27\nkit kill 1\nframes 1\n" + reads,
                     dir.Path(), kMap);
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.answers.size(), count);
  r.answers.resize(count);
  return r.answers;
}

// `kit look` is what a bot reads each tick in one answer: the same player (the fields it steers
// by), enemies (less the radius), drops and crates as the single read-outs give at the moment.
TEST(LevelDriver, KitLookAnswersWhatTheSingleReadOutsDo) {
  const std::vector<json> answers =
      AnswersAtALookMoment("kit look items\nkit player\nkit enemies\nkit drops\nkit crates\nkit look\n", 6);
  const json& look = answers[0];
  const char* steering[] = {"position", "yaw", "hp", "maxHp", "ammo", "reserve", "grenades", "medkits"};
  json player;
  for (const char* key : steering) player[key] = answers[1].at(key);
  EXPECT_EQ(look["player"], player);
  json enemies = answers[2]["enemies"];
  ASSERT_GE(enemies.size(), 2u) << "monsters alive at 27 s";
  for (json& en : enemies) en.erase("radius");
  EXPECT_EQ(look["enemies"], enemies);
  ASSERT_EQ(look["drops"].size(), 1u) << "the killed one's rounds";
  EXPECT_EQ(look["drops"], answers[3]["drops"]);
  ASSERT_GE(look["crates"].size(), 2u);
  EXPECT_EQ(look["crates"], answers[4]["crates"]);
  // Numbers keep their kinds: a bot divides hit points and counts rounds.
  EXPECT_TRUE(look["player"]["hp"].is_number_float());
  EXPECT_TRUE(look["player"]["maxHp"].is_number_float());
  EXPECT_EQ(look["player"]["maxHp"].get<double>(), 100000.0);
  EXPECT_TRUE(look["player"]["ammo"].is_number_integer());
  EXPECT_TRUE(look["enemies"][0]["hp"].is_number_float());
  EXPECT_EQ(look["enemies"][0]["head"].size(), 3u);
  // Without `items`: the player and the enemies alone.
  const json& plain = answers[5];
  EXPECT_EQ(plain.size(), 2u) << plain.dump();
  EXPECT_EQ(plain["player"], look["player"]);
  EXPECT_EQ(plain["enemies"], look["enemies"]);
}

// `kit look packed` gives the very numbers of `kit look` as the bits of their floats (eight hex
// digits each, little-endian): the player's position, yaw, hp, maxHp, then each enemy's
// position, head and hp; the names and kinds beside them, the counts as they are.
TEST(LevelDriver, KitLookPackedGivesTheSameNumbersAsBits) {
  const std::vector<json> answers =
      AnswersAtALookMoment("kit look items\nkit look packed items\nkit look items packed\nkit look packed\n", 4);
  const json& look = answers[0];
  const json& packed = answers[1];
  EXPECT_EQ(answers[2], packed) << "the words in either order";
  const std::string hex = packed.at("floats");
  std::vector<double> floats;
  for (size_t i = 0; i + 8 <= hex.size(); i += 8) {
    uint32_t bits = 0;
    for (int b = 3; b >= 0; --b) bits = bits << 8 | std::stoul(hex.substr(i + 2 * b, 2), nullptr, 16);
    floats.push_back(std::bit_cast<float>(bits));
  }
  const json& enemies = look["enemies"];
  ASSERT_GE(enemies.size(), 2u);
  ASSERT_EQ(hex.size(), 8 * (6 + 7 * enemies.size()));
  const json& p = look["player"];
  const std::vector<double> player = {p["position"][0], p["position"][1], p["position"][2], p["yaw"], p["hp"], p["maxHp"]};
  EXPECT_EQ(std::vector<double>(floats.begin(), floats.begin() + 6), player);
  for (size_t i = 0; i < enemies.size(); ++i) {
    const json& en = enemies[i];
    const std::vector<double> want = {en["position"][0], en["position"][1], en["position"][2], en["head"][0],
                                      en["head"][1],     en["head"][2],     en["hp"]};
    const auto at = floats.begin() + 6 + 7 * i;
    EXPECT_EQ(std::vector<double>(at, at + 7), want) << i;
    EXPECT_EQ(packed["names"][i], en["name"]);
    EXPECT_EQ(packed["kinds"][i], en["kind"]);
  }
  for (const char* key : {"ammo", "reserve", "grenades", "medkits"}) EXPECT_EQ(packed[key], p[key]) << key;
  EXPECT_EQ(packed["drops"], look["drops"]);
  EXPECT_EQ(packed["crates"], look["crates"]);
  EXPECT_FALSE(answers[3].contains("drops"));
  EXPECT_EQ(answers[3]["floats"], packed["floats"]);
}

// The touch layer alone: the pad walks, the medical kit heals, the pause stops the world.
TEST(LevelDriver, TouchControlsVitalsAndPauseAsAPlayerUsesThem) {
  TempDir dir;
  auto r = RunDriver(R"(seconds 1
kit player
finger drag MovePad -480 -150 -480 -40 60
kit player
seconds 1
kit player
get HpText
get AmmoText
get GrenadeText
get MedkitText
kit shoot
frames 1
get AmmoText
finger click OnYiLiaoXiangClick
key H
kit player
seconds 1
finger click ControllerPanel/OnPauseClick
time
kit enemies
seconds 3
kit enemies
time
click PausePanel/OnResume
time
)",
                     dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 14u);
  const json& start = r.answers[0];
  EXPECT_EQ(start["hp"], 100);
  EXPECT_EQ(start["maxHp"], 100);
  EXPECT_EQ(start["grenades"], 5);  // a fresh store's bombs
  EXPECT_EQ(start["medkits"], 3);
  EXPECT_EQ(start["weapon"], "M1911");
  const int ammo = start["ammo"], reserve = start["reserve"];
  EXPECT_GT(ammo, 0);

  // Dragged straight up: forward along the heading, by more than a metre.
  auto at = [](const json& p) { return glm::vec3(p["position"][0], p["position"][1], p["position"][2]); };
  const float yaw = glm::radians(static_cast<float>(start["yaw"]));
  const glm::vec3 walked = at(r.answers[1]) - at(start);
  EXPECT_GT(glm::dot(walked, glm::vec3(std::sin(yaw), 0, std::cos(yaw))), 1.0f);
  EXPECT_LT(std::abs(glm::dot(walked, glm::vec3(std::cos(yaw), 0, -std::sin(yaw)))), 0.2f);
  EXPECT_EQ(r.answers[2]["position"], r.answers[1]["position"]);  // let go: stopped

  EXPECT_EQ(r.answers[3]["text"], "100");
  EXPECT_EQ(r.answers[4]["text"], std::to_string(ammo) + " / " + std::to_string(reserve));
  EXPECT_EQ(r.answers[5]["text"], "5");
  EXPECT_EQ(r.answers[6]["text"], "3");
  EXPECT_EQ(r.answers[7]["text"], std::to_string(ammo - 1) + " / " + std::to_string(reserve));
  // At full health neither the button nor the key spends a kit.
  EXPECT_EQ(r.answers[8]["medkits"], 3);

  EXPECT_EQ(r.answers[9]["timeScale"], 0);
  EXPECT_FALSE(r.answers[10]["enemies"].empty());
  EXPECT_EQ(r.answers[10], r.answers[11]);
  EXPECT_EQ(r.answers[12]["time"], r.answers[9]["time"]);
  EXPECT_EQ(r.answers[13]["timeScale"], 1);
}

// Escape is the keyboard's Pause button: the ad, then the pause screen at time scale 0; again,
// Resume. Under the ad and on a result screen it does nothing.
TEST(LevelDriver, EscapePausesAndResumesTheLevel) {
  TempDir dir;
  auto r = RunDriver(R"(seconds 1
key Escape
ads
time
key Escape
seconds 1
ads
panels
time
key Escape
panels
time
kit lose
seconds 2
key Escape
seconds 1
panels
time
)",
                     dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 9u);
  EXPECT_EQ(r.answers[0]["ads"]["showing"], "video");
  EXPECT_EQ(r.answers[1]["timeScale"], 0);
  // The Escape under the ad neither paused again nor called the coming pause off.
  EXPECT_EQ(r.answers[2]["ads"]["showing"], nullptr);
  const json paused = r.answers[3]["panels"];
  EXPECT_NE(std::find(paused.begin(), paused.end(), "PausePanel"), paused.end()) << paused.dump();
  EXPECT_EQ(r.answers[4]["timeScale"], 0);
  const json resumed = r.answers[5]["panels"];
  EXPECT_EQ(std::find(resumed.begin(), resumed.end(), "PausePanel"), resumed.end()) << resumed.dump();
  EXPECT_EQ(r.answers[6]["timeScale"], 1);
  EXPECT_EQ(r.answers[7]["panels"], HudAnd({"MissionLosePanel"}));
  EXPECT_EQ(r.answers[8]["timeScale"], 1);
}

// The touch layer shows while the last input was a finger and hides at a key or the mouse;
// hidden, its controls still work for a click. The touch layer's own pause button never shows
// (the HUD's does), and the HUD's goes when the level is over, its click still locked out.
TEST(LevelDriver, TheTouchLayerFollowsTheLastInputAndOnePauseButtonShows) {
  TempDir dir;
  auto r = RunDriver(R"(seconds 1
get TouchCanvas
finger click OnReloadClick
get TouchCanvas
key F12
get TouchCanvas
get OnFireClick
kit player
click OnFireClick
frames 5
kit player
get TouchCanvas
finger drag MovePad -480 -150 -480 -100 3
get TouchCanvas
get ControllerPanel/OnPauseClick
get OnClickPause
kit lose
seconds 1
get OnClickPause
click OnClickPause
panels
)",
                     dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 12u);
  struct Step {
    size_t answer;
    bool shown;
    const char* after;
  };
  const Step steps[] = {{0, false, "the start: nothing touched yet"}, {1, true, "a finger's tap"},
                        {2, false, "a key"},  // and the hidden button below
                        {6, false, "a mouse click"}, {7, true, "a finger's drag"}};
  for (const Step& st : steps) {
    EXPECT_EQ(r.answers[st.answer]["shown"], st.shown) << st.after;
    EXPECT_EQ(r.answers[st.answer]["active"], true) << st.after;
  }
  EXPECT_EQ(r.answers[3]["active"], true);
  EXPECT_EQ(r.answers[3]["shown"], false);
  EXPECT_EQ(r.answers[5]["ammo"].get<int>(), r.answers[4]["ammo"].get<int>() - 1) << "the hidden Fire fired";

  EXPECT_EQ(r.answers[8]["shown"], false);  // the touch layer's pause, shown layer or not
  EXPECT_EQ(r.answers[9]["shown"], true);
  EXPECT_EQ(r.answers[10]["shown"], false);  // on the lost screen
  EXPECT_EQ(r.answers[10]["active"], true);
  EXPECT_EQ(r.answers[11]["panels"], HudAnd({"MissionLosePanel"}));  // its click did nothing
}

TEST(LevelDriver, BadLevelCommandsStopTheRun) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"level\n", {"--scene", "Sandbox"}},
      {"kit kill 1\n", {"--scene", "Sandbox"}},
      {"kit kill 0\n", kMap},
      {"kit kill 2\n", kMap},  // nobody spawned yet
      {"kit weapon 6\n", kMap},
      {"kit aim 1 two 3\n", kMap},
      {"kit zoom maybe\n", kMap},
      {"kit dance\n", kMap},
      {"kit drops all\n", kMap},
      {"kit look everything\n", kMap},
      {"kit look items twice\n", kMap},
      {"kit look packed packed\n", kMap},
      {"kit look items packed items\n", kMap},
      {"finger\n", kMap},
      {"finger tap OnFireClick\n", kMap},
      {"finger click\n", kMap},
      {"finger drag MovePad 1 2\n", kMap},
  };
  for (const auto& [script, args] : cases) {
    TempDir dir;
    auto r = RunDriver(script, dir.Path(), args);
    EXPECT_EQ(r.status, 2) << script;
    ASSERT_EQ(r.answers.size(), 1u) << script;
    EXPECT_TRUE(r.answers[0].contains("error")) << script;
  }
}

}  // namespace
