// The rules of the records: the score, and the ten best runs as the save keeps them (damaged
// lines left out, equal scores in the order they came, the eleventh dropped).
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/progress/records.h"
#include "support/test_platform.h"

namespace {

using game::BestRun;
using game::RunResult;

TEST(RunScore, CountsKillsHeadsAndTheSecondsUnderFiveMinutes) {
  struct Case {
    int kills, heads;
    float seconds;
    int score;
  };
  const Case cases[] = {
      {12, 0, 300.f, 1200},       // no time left over
      {12, 3, 17.2f, 1350 + 10 * (300 - 18)},  // a started second counts as taken
      {1, 0, 1000.f, 100},        // slower than five minutes takes nothing off
      {0, 0, 0.f, 3000},
      {5, 2, -1.f, 600 + 3000},   // a clock that went back: the whole bonus, not more
      {2147483647, 2147483647, 0.f, 2147483647},  // saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kills) + " kills, " + std::to_string(c.seconds) + " s");
    EXPECT_EQ(game::RunScore(c.kills, c.heads, c.seconds), c.score);
  }
}

class BestRunsTest : public testsupport::PlatformTest {
 protected:
  game::DataManager& data = game::DataManager::Instance();
  static RunResult Run(int kills, float seconds, int level = 0) { return {0, level, kills, 0, seconds}; }
};

TEST_F(BestRunsTest, DamagedLinesAreLeftOutAndTheRestSortedBestFirst) {
  data.Set(game::save::kBestRuns, std::string("500 10 0 1 5 0 2000\n"
                                              "not a run\n"
                                              "900 10 1 2 9 0 1500 extra\n"     // a word too many
                                              "-5 10 0 0 1 0 10\n"              // no score
                                              "700 99999999999999999999 0 0 7 0 1\n"  // past the calendar
                                              "\n"
                                              "800 20 2 3 8 1 1234\n"));
  const auto runs = game::ReadBestRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].score, 800);
  EXPECT_EQ(runs[0].scene, 2);
  EXPECT_EQ(runs[0].level, 3);
  EXPECT_FLOAT_EQ(runs[0].seconds, 1.234f);
  EXPECT_EQ(runs[1].score, 500);
}

TEST_F(BestRunsTest, KeepsTheTenBestWithEqualScoresInTheOrderTheyCame) {
  // Ten runs of the same score, then one better and one no better.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(game::RecordWin(Run(1, 300.f, i), 1000 + i).rank, i);
  const game::RunNews better = game::RecordWin(Run(2, 300.f, 20), 2000);
  EXPECT_EQ(better.rank, 0);
  EXPECT_TRUE(better.NewRecord());
  const game::RunNews same = game::RecordWin(Run(1, 300.f, 30), 3000);
  EXPECT_FALSE(same.NewRecord());

  const auto runs = game::ReadBestRuns();
  ASSERT_EQ(runs.size(), game::kBestRunsKept);
  EXPECT_EQ(runs[0].level, 20);
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i].level, static_cast<int>(i) - 1) << i;
  EXPECT_EQ(data.Get(game::save::kTotalLevelsWon), 12);
}

TEST_F(BestRunsTest, ALevelsRecordsOnlyImprove) {
  data.SetSelectScenePlayMaxLevel(0, 1);
  EXPECT_TRUE(game::RecordWin({0, 0, 10, 2, 40.f}, 1).bestTime);
  const game::RunNews slower = game::RecordWin({0, 0, 12, 1, 50.f}, 2);
  EXPECT_FALSE(slower.bestTime);
  EXPECT_TRUE(slower.mostKills);
  EXPECT_FALSE(slower.mostHeadshots);
  const auto levels = game::LevelRecords();
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_FLOAT_EQ(levels[0].bestTime, 40.f);
  EXPECT_EQ(levels[0].kills, 12);
  EXPECT_EQ(levels[0].headshots, 2);
}

}  // namespace
