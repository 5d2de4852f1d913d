/*
 * Checks that the log drops its oldest lines beyond a fixed limit while Take still hands out each
 * kept line once and in order, and that a once-only warning is filtered by its tag.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EngineLog, ALongSessionKeepsTheLatestLinesAndTakeStillSeesEachLineOnce) {
  engine::Log log;
  log.Info("first");
  ASSERT_EQ(log.Take().size(), 1u);

  const size_t written = 3 * engine::Log::kKeptLines + 7;
  for (size_t i = 0; i < written; ++i) log.Info("line " + std::to_string(i));
  EXPECT_LE(log.All().size(), engine::Log::kKeptLines);
  EXPECT_EQ(log.All().back().text, "line " + std::to_string(written - 1));

  // Lines dropped before anyone took them are gone; the rest come out once, in order.
  auto taken = log.Take();
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back().text, "line " + std::to_string(written - 1));
  // substr(5) skips "line ", leaving the number; each must be one above the last, so a gap or a
  // repeat fails.
  for (size_t i = 1; i < taken.size(); ++i)
    EXPECT_EQ(std::stoul(taken[i].text.substr(5)), std::stoul(taken[i - 1].text.substr(5)) + 1);
  EXPECT_TRUE(log.Take().empty());
  log.Warning("after");
  auto next = log.Take();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].text, "after");
}

TEST(EngineLog, WarningOnceWritesEachTagOnce) {
  engine::Log log;
  // The same tag twice gives one line; the third call has a new tag, so two lines remain.
  log.WarningOnce("Cash\nbad", "Cash is bad");
  log.WarningOnce("Cash\nbad", "Cash is bad");
  log.WarningOnce("Cash\nworse", "Cash is worse");
  auto lines = log.Take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(lines[1].text, "Cash is worse");
}

}  // namespace
