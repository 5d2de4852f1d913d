// The kinds of monster, each spawned beside the player through the driver and watched at work.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;
using testsupport::TempDir;

const std::vector<std::string> kMap = {"--scene", "Map", "--seed", "3"};

float Flat(const json& a, const json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

class KindsTest : public ::testing::Test {
 protected:
  KindsTest() : game_(dir_.Path(), kMap) { game_.Do("frames 2"); }
  json Enemy(const std::string& name) {
    const json all = game_.Ask("kit enemies");
    for (const json& e : all["enemies"])
      if (e["name"] == name) return e;
    return nullptr;
  }
  json Player() { return game_.Ask("kit player"); }
  std::string SpawnOne(const std::string& kind, float distance) {
    const json a = game_.Ask("kit spawn " + kind + " " + std::to_string(distance) + " 1");
    EXPECT_TRUE(a.contains("spawned")) << a.dump();
    return a.value("spawned", json::array({""}))[0].get<std::string>();
  }
  TempDir dir_;
  DriverSession game_;
};

TEST_F(KindsTest, EachKindComesWithItsOwnHitPointsAndIsListedByKind) {
  const int before = game_.Ask("level")["live"];  // the waves' own, if the count has ended
  const json pack = game_.Ask("kit spawn Runner 8");
  ASSERT_EQ(pack["spawned"].size(), 4u) << "runners come in packs";
  for (const char* kind : {"Walker", "Brute", "Spitter", "Boss"}) SpawnOne(kind, 8);
  std::map<std::string, float> hp;
  const json all = game_.Ask("kit enemies");
  for (const json& e : all["enemies"]) hp[e["kind"]] = e["hp"];
  EXPECT_FLOAT_EQ(hp["Walker"], 100.0f);
  EXPECT_FLOAT_EQ(hp["Runner"], 45.0f);
  EXPECT_FLOAT_EQ(hp["Brute"], 3 * hp["Walker"]);
  EXPECT_FLOAT_EQ(hp["Spitter"], 70.0f);
  EXPECT_GT(hp["Boss"], 10 * hp["Walker"]);
  // Everything spawned is held by the level: its total grows.
  EXPECT_EQ(game_.Ask("level")["live"], before + 4 + 4);
}

TEST_F(KindsTest, TheEnemyBarNamesTheKindJustHit) {
  // A brute, then a runner: the bar over the view says whose health it shows.
  game_.Do("frames 40");  // the first weapon is in hand
  for (const char* kind : {"Brute", "Runner"}) {
    const std::string name = SpawnOne(kind, 6.0f);
    const json e = Enemy(name);
    ASSERT_TRUE(e.is_object()) << kind;
    const json body = e["position"];
    game_.Do("kit aim " + std::to_string(body[0].get<double>()) + " " + std::to_string(body[1].get<double>() + 1.0) +
             " " + std::to_string(body[2].get<double>()));
    game_.Do("kit shoot");
    game_.Do("frames 2");
    EXPECT_TRUE(game_.Ask("get npcHP")["active"].get<bool>()) << kind;
    EXPECT_EQ(game_.Ask("get npcName")["text"], kind);
    game_.Do("kit kill " + std::to_string(game_.Ask("level")["live"].get<int>()));
    game_.Do("seconds 1");
  }
  // While a boss lives, its bar alone holds the top: a hit on another shows no second bar there.
  SpawnOne("Boss", 25.0f);
  const json walker = Enemy(SpawnOne("Walker", 6.0f));
  ASSERT_TRUE(walker.is_object());
  game_.Do("kit aim " + std::to_string(walker["position"][0].get<double>()) + " " +
           std::to_string(walker["position"][1].get<double>() + 1.0) + " " + std::to_string(walker["position"][2].get<double>()));
  const float before = Enemy(walker["name"])["hp"];
  game_.Do("kit shoot");
  game_.Do("frames 2");
  ASSERT_LT(Enemy(walker["name"])["hp"].get<float>(), before) << "the shot hit";
  EXPECT_TRUE(game_.Ask("get BossBar")["active"].get<bool>());
  EXPECT_FALSE(game_.Ask("get npcHP")["active"].get<bool>());
}

TEST(KindsSpawn, BadAsksAreErrorsThatSpawnNothing) {
  struct Case {
    const char* line;
    const char* says;
  };
  for (const Case& c : {Case{"kit spawn Dragon", "no monster kind Dragon (kinds: Walker, Runner"},
                        Case{"kit spawn", "usage: kit spawn KIND"}, Case{"kit spawn Runner -1", "DISTANCE"},
                        Case{"kit spawn Runner 5 0", "COUNT"}, Case{"kit spawn Runner 5 2 9", "usage"},
                        Case{"kit spawn Runner far", ""}}) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    const auto r = testsupport::RunDriver(std::string("frames 2\n") + c.line + "\n", dir.Path(), kMap);
    EXPECT_EQ(r.status, 2);
    ASSERT_FALSE(r.answers.empty());
    const json& last = r.answers.back();
    ASSERT_TRUE(last.contains("error"));
    EXPECT_NE(last["error"].get<std::string>().find(c.says), std::string::npos) << last.dump();
  }
  TempDir dir;
  const auto r = testsupport::RunDriver("kit spawn Runner\n", dir.Path(), {"--seed", "3"});
  ASSERT_FALSE(r.answers.empty());
  EXPECT_NE(r.answers.back().value("error", "").find("no level is running"), std::string::npos) << r.answers.back().dump();
}

TEST_F(KindsTest, TheRunnerClosesInFasterThanTheWalkerAndTheBruteSlower) {
  // Apart, so they do not jostle: each closes in on its own.
  std::map<std::string, std::string> names;
  names["Walker"] = SpawnOne("Walker", 10);
  names["Runner"] = SpawnOne("Runner", 18);
  names["Brute"] = SpawnOne("Brute", 26);
  std::map<std::string, float> before, after;
  const json p = Player()["position"];
  for (auto& [kind, name] : names) before[kind] = Flat(Enemy(name)["position"], p);
  game_.Do("seconds 1");
  for (auto& [kind, name] : names) after[kind] = Flat(Enemy(name)["position"], p);
  const float walker = before["Walker"] - after["Walker"];
  EXPECT_GT(walker, 1.5f);
  EXPECT_GT(before["Runner"] - after["Runner"], 1.7f * walker);
  EXPECT_LT(before["Brute"] - after["Brute"], 0.8f * walker);
}

TEST_F(KindsTest, TheBrutesBlowKnocksThePlayerBack) {
  const json start = Player()["position"];
  const std::string brute = SpawnOne("Brute", 1.2f);
  game_.Do("seconds 0.2");
  const json p = Player();
  EXPECT_LT(p["hp"].get<float>(), 100.0f);
  const json at = Enemy(brute)["position"];
  EXPECT_GT(Flat(p["position"], start), 1.5f) << "pushed back";
  EXPECT_GT(Flat(p["position"], at), 2.5f);
}

TEST_F(KindsTest, TheSpitterKeepsItsDistanceAndItsThrowHurts) {
  const std::string spitter = SpawnOne("Spitter", 3);
  game_.Do("seconds 1");
  EXPECT_GT(Flat(Enemy(spitter)["position"], Player()["position"]), 4.5f) << "it backs away";
  // Thrown, slow enough to see in flight, and it lands for its damage.
  game_.Do("seconds 1");
  ASSERT_FALSE(game_.Ask("kit projectiles")["projectiles"].empty());
  game_.Do("seconds 1.2");
  EXPECT_FLOAT_EQ(Player()["hp"].get<float>(), 88.0f);
}

TEST_F(KindsTest, TheSpittersThrowCanBeShotDownOrDodged) {
  const std::string spitter = SpawnOne("Spitter", 9);
  game_.Do("seconds 1.4");
  json balls = game_.Ask("kit projectiles")["projectiles"];
  ASSERT_EQ(balls.size(), 1u);
  const json b = balls[0]["position"];
  game_.Do("kit aim " + std::to_string(b[0].get<float>()) + " " + std::to_string(b[1].get<float>()) + " " +
           std::to_string(b[2].get<float>()));
  game_.Do("kit shoot");
  EXPECT_TRUE(game_.Ask("kit projectiles")["projectiles"].empty()) << "shot down";
  EXPECT_FLOAT_EQ(Enemy(spitter)["hp"].get<float>(), 70.0f) << "the ball took the shot";
  game_.Do("seconds 1.5");
  EXPECT_FLOAT_EQ(Player()["hp"].get<float>(), 100.0f);

  // The next one: a step aside and it flies past.
  game_.Do("seconds 0.95");
  ASSERT_EQ(game_.Ask("kit projectiles")["projectiles"].size(), 1u);
  game_.Do("drag MovePad -480 -200 -370 -200 40");
  game_.Do("seconds 1.5");
  EXPECT_FLOAT_EQ(Player()["hp"].get<float>(), 100.0f);
}

TEST_F(KindsTest, TheBossTellsHalfASecondBeforeItSlams) {
  SpawnOne("Boss", 2.0f);
  game_.Do("seconds 0.8");
  const json boss = game_.Ask("kit boss")["boss"];
  ASSERT_TRUE(boss.is_object());
  json tell, slam;
  for (const json& m : boss["moves"]) {
    if (m["what"] == "tell" && tell.is_null()) tell = m;
    if (m["what"] == "slam" && slam.is_null()) slam = m;
  }
  ASSERT_FALSE(tell.is_null());
  ASSERT_FALSE(slam.is_null());
  EXPECT_NEAR(slam["time"].get<double>() - tell["time"].get<double>(), 0.5, 0.021);
  game_.Do("kit kill " + std::to_string(game_.Ask("level")["live"].get<int>()));
  game_.Do("frames 1");
  EXPECT_FALSE(game_.Ask("get BossBar")["active"].get<bool>()) << "the bar goes with the boss";
  EXPECT_LT(Player()["hp"].get<float>(), 100.0f);
}

TEST_F(KindsTest, TheBossCallsWalkersInAndItsBarShows) {
  EXPECT_FALSE(game_.Ask("get BossBar")["active"].get<bool>()) << "no boss yet";
  SpawnOne("Boss", 25.0f);
  game_.Do("frames 1");
  EXPECT_TRUE(game_.Ask("get BossBar")["active"].get<bool>());
  EXPECT_FALSE(game_.Ask("get BossTell")["active"].get<bool>()) << "no slam coming from afar";
  // Its call brings walkers beside it, and the level holds them: at level 1, one.
  const int total = game_.Ask("level")["TotalEnemyNum"];
  game_.Do("seconds 3.2");
  bool called = false;
  const json later = game_.Ask("kit boss");
  for (const json& m : later["boss"]["moves"]) called |= m["what"] == "call";
  EXPECT_TRUE(called);
  EXPECT_EQ(game_.Ask("level")["TotalEnemyNum"], total + 1);
}

// Its crowd grows with the level: one called walker standing at a time on the pistol's levels,
// up to three later.
TEST(BossCrowd, TheBossCallsNoMoreWhileItsCrowdOfTheLevelStands) {
  struct Case {
    int level;  // index
    int calls, called;
  } cases[] = {
      {0, 1, 1},   // a call at 3 s (one walker); full at 15, 27 and 39 s
      {29, 2, 3},  // 3 s (two) and 15 s (one: room for one more); full at 27 and 39 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TempDir dir;
    {
      platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
      store.SetInt("SelectScene-0-LastSelectLevel", c.level);
    }
    DriverSession game(dir.Path(), kMap);
    game.Do("frames 2");
    game.Do("kit hp 100000");  // the called walkers only stand round the player, unhurt
    ASSERT_TRUE(game.Ask("kit spawn Boss 25 1").contains("spawned"));
    const int total = game.Ask("level")["TotalEnemyNum"];
    game.Do("seconds 42");
    int calls = 0;
    const json boss = game.Ask("kit boss");
    ASSERT_TRUE(boss["boss"].is_object()) << "it lives through it";
    for (const json& m : boss["boss"]["moves"]) calls += m["what"] == "call";
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(game.Ask("level")["TotalEnemyNum"], total + c.called);
  }
}

TEST_F(KindsTest, KillsCountByKindAndPayTheKindsReward) {
  game_.Do("seconds 4");  // past the level's opening count: the first wave is out
  ASSERT_GT(game_.Ask("level")["live"].get<int>(), 0);
  game_.Ask("kit spawn Runner 10 2");
  SpawnOne("Brute", 12);
  SpawnOne("Walker", 12);  // one left standing: the level goes on (a win would pay too)
  game_.Do("kit kill 1");  // a walker of the first wave: the cash is in the store from here
  const int cash = game_.Ask("pref Cash").value("value", 0);
  const int alive = game_.Ask("level")["live"].get<int>() - 1;
  game_.Do("kit kill " + std::to_string(alive));
  const json kills = game_.Ask("level kills")["kills"];
  EXPECT_EQ(kills["Runner"], 2);
  EXPECT_EQ(kills["Brute"], 1);
  EXPECT_EQ(kills["Walker"], 1 + alive - 3);
  const int paid = game_.Ask("pref Cash").value("value", 0) - cash;
  EXPECT_EQ(paid, 100 * (alive - 3) + 2 * 50 + 300);
}

}  // namespace
