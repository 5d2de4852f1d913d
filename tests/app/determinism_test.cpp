// The tour run twice with one seed and one clock gives the same answers, the same event log and
// the same store, byte for byte: nothing in the game depends on timing, addresses or threads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/driver_run.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Determinism, TheTourTwiceWithOneSeedIsTheSameByteForByte) {
  const std::string tour = Read(std::string(RM_SCRIPTS_DIR) + "/tour.txt");
  ASSERT_FALSE(tour.empty());
  // The tour reads the wall clock (check-in days, event times); a fixed start makes it the same.
  const std::string script = "clock set 2026-03-01 10:00:00\n" + tour;
  testsupport::TempDir a, b;
  const auto ra = testsupport::RunDriver(script, a.Path(), {"--seed", "42"});
  const auto rb = testsupport::RunDriver(script, b.Path(), {"--seed", "42"});
  ASSERT_EQ(ra.status, 0) << ra.stderrText;
  ASSERT_EQ(rb.status, 0) << rb.stderrText;
  ASSERT_EQ(ra.answers.size(), rb.answers.size());
  for (size_t i = 0; i < ra.answers.size(); ++i) EXPECT_EQ(ra.answers[i], rb.answers[i]) << "answer " << i;
  const std::string storeA = Read(a.Path() + "/prefs.sqlite3");
  ASSERT_FALSE(storeA.empty());
  EXPECT_TRUE(storeA == Read(b.Path() + "/prefs.sqlite3")) << "the stores differ";
  EXPECT_EQ(Read(a.Path() + "/analytics.ndjson"), Read(b.Path() + "/analytics.ndjson"));
}

}  // namespace
