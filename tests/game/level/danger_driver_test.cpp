// Reading the danger, played through the headless driver: an arc on the side a monster strikes
// from, a crowd that stands round the player without entering it, a rifle run dry that gives
// way to the pistol, a pickup that says what it gave, and the count a level opens with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;
using testsupport::RunDriver;
using testsupport::TempDir;

const std::vector<std::string> kMap = {"--scene", "Map", "--seed", "7"};

double Flat(const json& a, const json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

void Seed(const TempDir& dir, const std::vector<std::pair<std::string, int>>& ints,
          const std::vector<std::pair<std::string, std::string>>& texts = {}) {
  platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
  for (const auto& [key, value] : ints) store.SetInt(key, value);
  for (const auto& [key, value] : texts) store.SetString(key, value);
}

// The monsters come from the north; the player faces south, so their blows land from behind.
TEST(DangerDriver, AMonsterStrikingFromBehindShowsAnArcBehind) {
  TempDir dir;
  DriverSession s(dir.Path(), kMap);
  s.Do("ads interstitial unready\nkit hp 100000\nframes 1\n");
  const json me = s.Ask("kit player");
  const json& at = me["position"];
  s.Do("kit aim " + std::to_string(at[0].get<double>()) + " 1.6 -40\n");
  json hud;
  for (int i = 0; i < 80; ++i) {
    hud = s.Ask("seconds 0.5\nhud");
    if (!hud["arcs"].empty()) break;
  }
  ASSERT_FALSE(hud["arcs"].empty()) << "no blow in 40 s";
  for (const auto& arc : hud["arcs"]) {
    EXPECT_GT(std::abs(arc["angle"].get<double>()), 120) << arc.dump();
    EXPECT_LE(arc["seconds"].get<double>(), 1.0);
  }
  EXPECT_FALSE(hud["edge"].get<bool>()) << "a walker's blow is a light one";
  // A second later, with no new blow, the arcs are gone: the attackers are killed first.
  s.Do("kit kill " + std::to_string(s.Ask("level")["live"].get<int>()) + "\n");
  EXPECT_EQ(s.Ask("seconds 1.1\nhud")["arcs"], json::array());
  EXPECT_EQ(s.Finish(), 0);
}

// Many monsters round a player who stands still: once they have come, every body is at least
// its radius and the player's from the player, and no two bodies cross, look when you will.
TEST(DangerDriver, ACrowdRoundAStandingPlayerKeepsOutOfItAndApart) {
  TempDir dir;
  DriverSession s(dir.Path(), kMap);
  s.Do("ads interstitial unready\nkit hp 1000000\nseconds 3.1\nkit spawn 16\nseconds 35\n");
  for (int look = 0; look < 3; ++look) {
    SCOPED_TRACE(look);
    const json all = s.Ask("seconds 0.5\nkit enemies")["enemies"];
    const json me = s.Ask("kit player");
    ASSERT_GE(all.size(), 16u);
    int near = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      const json& a = all[i];
      const double d = Flat(a["position"], me["position"]);
      near += d < 3.0;
      EXPECT_GE(d, a["radius"].get<double>() + me["radius"].get<double>()) << a["name"] << " is in the player";
      for (size_t j = i + 1; j < all.size(); ++j)
        EXPECT_GE(Flat(a["position"], all[j]["position"]), a["radius"].get<double>() + all[j]["radius"].get<double>() - 1e-3)
            << a["name"] << " and " << all[j]["name"] << " cross";
    }
    EXPECT_GE(near, 10) << "the crowd came to the player";
  }
  EXPECT_EQ(s.Finish(), 0);
}

// The rifle at 0 / 0: the empty click, "NO AMMO", and the pistol taken out; with the setting
// off the rifle stays in hand, dry.
TEST(DangerDriver, TheRifleRunDryGivesWayToThePistolUnlessTheSettingIsOff) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    TempDir dir;
    Seed(dir, {{"Weapon-M1911-Lock", 0}, {"Weapon-AssaultRifle2-Lock", 0}, {"SwitchWhenEmpty", on ? 1 : 0}},
         {{"WeaponItemSelect", "AssaultRifle2"}});
    auto r = RunDriver(R"(ads interstitial unready
frames 40
kit player
kit ammo 0 0
frames 1
hud
sounds
kit shoot
sounds
frames 40
kit player
hud
)",
                       dir.Path(), kMap);
    ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
    ASSERT_EQ(r.answers.size(), 6u);
    EXPECT_EQ(r.answers[0]["weapon"], "AssaultRifle2");
    EXPECT_TRUE(r.answers[1]["noAmmo"].get<bool>());
    EXPECT_FALSE(r.answers[1]["reload"].get<bool>());
    ASSERT_EQ(r.answers[3]["effects"].size(), 1u) << r.answers[3].dump();
    EXPECT_EQ(r.answers[3]["effects"][0]["clip"], "EmptyClick");
    EXPECT_EQ(r.answers[4]["weapon"], on ? "M1911" : "AssaultRifle2");
    EXPECT_EQ(r.answers[5]["noAmmo"].get<bool>(), !on);
  }
}

// A monster killed near the player leaves rounds; walking onto them says what was taken.
TEST(DangerDriver, WalkingOverADropSaysWhatItGave) {
  const std::string approach = "ads interstitial unready\nkit hp 100000\nseconds 27\nkit kill 1\nframes 1\nkit player\nkit drops\n";
  TempDir a;
  auto first = RunDriver(approach, a.Path(), kMap);
  ASSERT_EQ(first.status, 0) << first.stderrText;
  const json& player = first.answers.at(0);
  ASSERT_EQ(first.answers.at(1)["drops"].size(), 1u);
  const json drop = first.answers[1]["drops"][0];
  const double metres = Flat(drop["position"], player["position"]);
  const int steps = static_cast<int>(std::ceil(metres / (4.0 / 60.0))) + 2;
  std::string walk = approach + "kit aim " + std::to_string(drop["position"][0].get<double>()) + " " +
                     std::to_string(player["position"][1].get<double>() + 1.6) + " " +
                     std::to_string(drop["position"][2].get<double>()) + "\n";
  for (int i = 0; i < steps; ++i) walk += "key W\n";
  walk += "hud\nkit drops\n";
  TempDir b;
  auto second = RunDriver(walk, b.Path(), kMap);
  ASSERT_EQ(second.status, 0) << second.stderrText;
  ASSERT_EQ(second.answers.size(), 4u);
  EXPECT_EQ(second.answers[3]["drops"], json::array());
  EXPECT_EQ(second.answers[2]["pickup"],
            "+" + std::to_string(drop["rounds"].get<int>()) + " " + drop["weapon"].get<std::string>() + " rounds");
}

// The level opens with its number, the first wave and a count of 3; nothing spawns and the
// level's clock waits until it ends, then "GO".
TEST(DangerDriver, TheLevelOpensWithACountWhileItsClockWaits) {
  TempDir dir;
  auto r = RunDriver("frames 1\nhud\nlevel\nseconds 2.9\nhud\nlevel\nseconds 0.2\nhud\nlevel\nseconds 1\nhud\n", dir.Path(),
                     kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 7u);
  EXPECT_EQ(r.answers[0]["banner"], (json{{"level", "LEVEL 1"}, {"wave", "WAVE 1 / 3"}, {"count", "3"}}));
  EXPECT_EQ(r.answers[2]["banner"]["count"], "1");
  for (int i : {1, 3}) {
    EXPECT_EQ(r.answers[i]["live"], 0);
    EXPECT_EQ(r.answers[i]["clock"], 0.0);
  }
  EXPECT_EQ(r.answers[4]["banner"]["count"], "GO");
  EXPECT_GT(r.answers[5]["live"].get<int>(), 0);
  EXPECT_GT(r.answers[5]["clock"].get<double>(), 0.0);
  EXPECT_EQ(r.answers[6]["banner"], nullptr);
}

}  // namespace
