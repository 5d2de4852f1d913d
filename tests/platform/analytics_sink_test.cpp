#include "platform/analytics_sink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsService;
using engine::EventParams;
using platform::AnalyticsSink;

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process and test so parallel runs never share files.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::path(::testing::TempDir()) /
           ("ravelmoor_analytics_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Lines(const fs::path& p) const {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  AnalyticsSink::ErrorLog Collect() {
    return [this](const std::string& m) { errors_.push_back(m); };
  }

  fs::path dir_;
  std::vector<std::string> errors_;
};

TEST_F(AnalyticsSinkTest, WritesOneTypedOrderedLinePerEventAndAppends) {
  const fs::path file = dir_ / "data" / "analytics.ndjson";  // folder not created yet
  {
    AnalyticsSink sink(file.string(), Collect());
    // "zeta" before "alpha" would be reordered by a sorted map; "42" must stay text.
    EXPECT_EQ(sink.SendEvent("level_end", {{"zeta", int32_t{7}},
                                           {"alpha", std::string("42")},
                                           {"neg", int32_t{-2147483647 - 1}},
                                           {"quote", std::string("a\"b\n")}}),
              AnalyticsService::Result::Ok);
    EXPECT_EQ(sink.SendEvent("boot", {}), AnalyticsService::Result::Ok);
    // Read while the sink is alive: each line must already be flushed.
    EXPECT_EQ(Lines(file), (std::vector<std::string>{
                               R"({"name":"level_end","params":{"zeta":7,"alpha":"42","neg":-2147483648,"quote":"a\"b\n"}})",
                               R"({"name":"boot","params":{}})"}));
  }
  AnalyticsSink again(file.string(), Collect());
  again.SendEvent("second_run", {{"n", int32_t{1}}});
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], R"({"name":"second_run","params":{"n":1}})");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsSinkTest, InvalidUtf8TextStillProducesAValidLine) {
  const fs::path file = dir_ / "analytics.ndjson";
  AnalyticsSink sink(file.string(), Collect());
  EXPECT_EQ(sink.SendEvent("name\xff", {{"k\xfe", std::string("v\xc3")}}), AnalyticsService::Result::Ok);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 1u);
  const auto parsed = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_TRUE(parsed["params"].is_object());
  EXPECT_EQ(parsed["params"].size(), 1u);
  // The original bytes are kept for the in-memory copy.
  EXPECT_EQ(sink.TakeRecent().at(0).name, "name\xff");
}

TEST_F(AnalyticsSinkTest, DisabledSinkAcceptsNothingUntilReenabled) {
  const fs::path file = dir_ / "analytics.ndjson";
  AnalyticsSink sink(file.string(), Collect());
  EXPECT_TRUE(sink.Enabled());
  sink.SetEnabled(false);
  EXPECT_FALSE(sink.Enabled());
  EXPECT_EQ(sink.SendEvent("dropped", {{"a", int32_t{1}}}), AnalyticsService::Result::Disabled);
  EXPECT_TRUE(Lines(file).empty());
  EXPECT_TRUE(sink.TakeRecent().empty());

  sink.SetEnabled(true);
  EXPECT_EQ(sink.SendEvent("kept", {}), AnalyticsService::Result::Ok);
  EXPECT_EQ(Lines(file), std::vector<std::string>{R"({"name":"kept","params":{}})"});
}

TEST_F(AnalyticsSinkTest, TakeRecentReturnsEventsInOrderAndClears) {
  AnalyticsSink sink("", Collect());  // memory only
  const EventParams p1{{"b", int32_t{2}}, {"a", std::string("x")}};
  sink.SendEvent("first", p1);
  sink.SendEvent("second", {});
  auto got = sink.TakeRecent();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "first");
  EXPECT_EQ(got[0].params, p1);
  EXPECT_EQ(got[1].name, "second");
  EXPECT_TRUE(sink.TakeRecent().empty());
  sink.SendEvent("third", {});
  got = sink.TakeRecent();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "third");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsSinkTest, UnopenableFileLogsOnceAndKeepsEventsInMemory) {
  const fs::path blocker = dir_ / "not_a_folder";
  std::ofstream(blocker) << "x";
  AnalyticsSink sink((blocker / "analytics.ndjson").string(), Collect());
  EXPECT_EQ(sink.SendEvent("a", {}), AnalyticsService::Result::Ok);
  EXPECT_EQ(sink.SendEvent("b", {}), AnalyticsService::Result::Ok);
  EXPECT_EQ(errors_.size(), 1u);
  if (!errors_.empty()) {
    EXPECT_NE(errors_[0].find("analytics.ndjson"), std::string::npos) << errors_[0];
  }
  EXPECT_EQ(sink.TakeRecent().size(), 2u);
}

TEST_F(AnalyticsSinkTest, SwitchesAreKeptApart) {
  AnalyticsSink sink("", Collect());
  sink.SetLimitUserTracking(true);
  sink.SetDeviceStatsEnabled(false);
  sink.SetInitializeOnStartup(false);
  EXPECT_TRUE(sink.LimitUserTracking());
  EXPECT_FALSE(sink.DeviceStatsEnabled());
  EXPECT_FALSE(sink.InitializeOnStartup());
  EXPECT_TRUE(sink.Enabled());
  sink.SetLimitUserTracking(false);
  sink.SetInitializeOnStartup(true);
  EXPECT_FALSE(sink.LimitUserTracking());
  EXPECT_FALSE(sink.DeviceStatsEnabled());
  EXPECT_TRUE(sink.InitializeOnStartup());
}

}  // namespace
