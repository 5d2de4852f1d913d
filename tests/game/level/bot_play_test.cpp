// A player bot plays level 1 over the driver's pipe with the starting pistol and real shots
// only: it aims at the nearest monster in reach, shoots, reloads while nothing comes, and
// walks over the ammunition the dead leave when nothing is in reach.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;
using testsupport::TempDir;

float Flat(const json& a, const json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

std::string Point(const json& p, float lift = 0.0f) {
  std::ostringstream s;
  s << p[0].get<float>() << ' ' << p[1].get<float>() + lift << ' ' << p[2].get<float>();
  return s.str();
}

bool Has(const json& list, const char* name) {
  for (const auto& n : list)
    if (n == name) return true;
  return false;
}

struct BotCase {
  const char* name;
  bool aimAtHead;  // else at the middle of the body
};

struct Outcome {
  bool won = false;
  int shots = 0;
  json level, player, headRow;
  int cash = 0;
};

// Past the barriers across the yard's middle, so shots are not spent on them.
constexpr float kEngage = 18.0f;
constexpr int kMostSteps = 3000;  // 300 game seconds in steps of 0.1 s

Outcome Play(const BotCase& c, const std::string& dataDir) {
  DriverSession d(dataDir, {"--scene", "Map", "--seed", "7"});
  d.Do("ads interstitial unready");
  Outcome o;
  bool reloaded = false;
  for (int step = 0; step < kMostSteps; ++step) {
    const json panels = d.Ask("panels")["panels"];
    if (Has(panels, "MissionWinPanel")) {
      o.won = true;
      break;
    }
    if (Has(panels, "MissionLosePanel")) break;
    const json me = d.Ask("kit player");
    const json enemies = d.Ask("kit enemies")["enemies"];
    const json* target = nullptr;
    float best = kEngage;
    for (const json& en : enemies)
      if (const float dist = Flat(en["position"], me["position"]); dist < best) {
        best = dist;
        target = &en;
      }
    if (target) {
      d.Do("kit aim " + (c.aimAtHead ? Point((*target)["head"]) : Point((*target)["position"], 0.9f)));
      d.Do("kit shoot");
      ++o.shots;
      reloaded = false;
      d.Do("frames 6");
      continue;
    }
    if (!reloaded) {
      d.Do("key R");
      reloaded = true;
    }
    // Nothing in reach: fetch the nearest ammunition, if any lies around.
    const json drops = d.Ask("kit drops")["drops"];
    const json* drop = nullptr;
    float nearest = 1e9f;
    for (const json& dr : drops)
      if (const float dist = Flat(dr["position"], me["position"]); dist < nearest) {
        nearest = dist;
        drop = &dr;
      }
    if (!drop) {
      d.Do("frames 6");
      continue;
    }
    d.Do("kit aim " + Point((*drop)["position"], 1.6f));
    for (int f = 0; f < 6; ++f) d.Do("key W");
  }
  o.level = d.Ask("level");
  o.player = d.Ask("kit player");
  o.headRow = d.Ask("get MissionWinPanel/txtHeadShots");
  o.cash = d.Ask("pref Cash")["value"].get<int>();
  EXPECT_EQ(d.Finish(), 0);
  return o;
}

class BotPlaysLevelOne : public ::testing::TestWithParam<BotCase> {};

TEST_P(BotPlaysLevelOne, WinsWithTheStartingPistol) {
  TempDir dir;
  const Outcome o = Play(GetParam(), dir.Path());
  ASSERT_TRUE(o.won) << "level " << o.level.dump() << " player " << o.player.dump() << " after " << o.shots << " shots";
  EXPECT_EQ(o.player["weapon"], "M1911");
  EXPECT_GT(o.player["hp"].get<float>(), 0.0f);
  EXPECT_EQ(o.level["DeadEnemyNum"], 12);
  const int heads = o.level["currHeadNum"].get<int>();
  // Every kill paid 100 and every head kill 50 more, on a fresh store's 2000.
  EXPECT_EQ(o.cash, 2000 + 12 * 100 + heads * 50);
  EXPECT_EQ(o.headRow["text"], std::to_string(heads));
  EXPECT_EQ(heads, GetParam().aimAtHead ? 12 : 0);
}

INSTANTIATE_TEST_SUITE_P(Driver, BotPlaysLevelOne,
                         ::testing::Values(BotCase{"AimsAtTheHead", true}, BotCase{"AimsAtTheBody", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
