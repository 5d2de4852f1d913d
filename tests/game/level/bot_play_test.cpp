// A player bot (support/level_bot.h) plays level 1 over the driver's pipe with the starting
// pistol and real shots only, and wins.
#include <gtest/gtest.h>

#include <string>

#include "support/driver_run.h"
#include "support/level_bot.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;
using testsupport::TempDir;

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

Outcome Play(const BotCase& c, const std::string& dataDir) {
  DriverSession d(dataDir, {"--scene", "Map", "--seed", "7"});
  d.Do("ads interstitial unready");
  Outcome o;
  const testsupport::BotPlay play = testsupport::PlayLevelBot(d, c.aimAtHead);
  o.won = play.won;
  o.shots = play.shots;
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
