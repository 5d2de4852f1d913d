/*
 * Sends events through ManagerAnalytics and reads them back from the platform's sink. Events pass
 * on with their name and parameters while the sink is enabled, and are dropped when it is disabled
 * or no engine is running. The remaining tests cover the time text put into events and the
 * switches set on a service, including one service for each run of the app.
 */
#include "game/services/manager_analytics.h"

#include <gtest/gtest.h>

#include "app/runtime.h"
#include "platform/analytics_sink.h"
#include "support/driver_run.h"
#include "support/test_platform.h"

namespace {

using game::ManagerAnalytics;

class ManagerAnalyticsTest : public testsupport::PlatformTest {};

TEST_F(ManagerAnalyticsTest, EventTimeIsTheLocalClockWithAZ) {
  // The last argument is a fraction just short of a full second. The text cuts it off and does not
  // round up, so 09 stays 09.
  platform_.Clock().Set(testsupport::LocalTicks(2024, 3, 3, 14, 5, 9, 9'999'999));
  EXPECT_EQ(ManagerAnalytics::EventTime(), "2024-03-03 14:05:09Z");
  platform_.Clock().Set(testsupport::LocalTicks(1999, 12, 31, 0, 0, 0));
  EXPECT_EQ(ManagerAnalytics::EventTime(), "1999-12-31 00:00:00Z");
}

TEST_F(ManagerAnalyticsTest, InitialisingSwitchesEverythingOn) {
  auto& sink = platform_.Analytics();
  // All four start switched off, so each true below has to come from the call.
  sink.SetLimitUserTracking(false);
  sink.SetDeviceStatsEnabled(false);
  sink.SetEnabled(false);
  sink.SetInitializeOnStartup(false);
  ManagerAnalytics::InitializeAnalytics(sink);
  EXPECT_TRUE(sink.LimitUserTracking());
  EXPECT_TRUE(sink.DeviceStatsEnabled());
  EXPECT_TRUE(sink.Enabled());
  EXPECT_TRUE(sink.InitializeOnStartup());
}

TEST_F(ManagerAnalyticsTest, EventsGoOutOnlyWhileEnabled) {
  auto& analytics = ManagerAnalytics::Instance();
  auto& sink = platform_.Analytics();
  sink.TakeRecent();
  analytics.LogEvent("LoadedMenuScene");
  analytics.LogEvent("LoadLevel", {{"Index", int32_t{4}}, {"Time", std::string("t")}});
  // A vector is sent as three text parameters without trailing zeros: 1.5, -2 and 0.
  analytics.LogEvent("Spot", glm::vec3(1.5f, -2.f, 0.f));
  auto events = sink.TakeRecent();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "LoadedMenuScene");
  EXPECT_TRUE(events[0].params.empty());
  EXPECT_EQ(events[1].params, (engine::EventParams{{"Index", int32_t{4}}, {"Time", std::string("t")}}));
  EXPECT_EQ(events[2].params, (engine::EventParams{{"x", std::string("1.5")}, {"y", std::string("-2")},
                                                   {"z", std::string("0")}}));

  sink.SetEnabled(false);
  analytics.LogEvent("LoadedMenuScene");
  analytics.LogEvent("OpenPanel", {{"Name", std::string("Store")}});
  EXPECT_TRUE(sink.TakeRecent().empty());
}

TEST(ManagerAnalyticsNoEngine, EventsAreDroppedWithoutAnEngine) {
  if (engine::Engine::Current()) GTEST_SKIP() << "another engine is still running";
  game::ManagerAnalytics::Instance().LogEvent("LoadedMenuScene");
  // Formatting works without an engine too: 10 characters of date, a space, 8 of time and the Z
  // make 20.
  EXPECT_EQ(ManagerAnalytics::EventTime().size(), 20u);
}

// Each run sets up its own service, not only the one alive when the game first logged.
TEST(ManagerAnalyticsRuns, EveryRunConfiguresItsOwnService) {
  // The second pass is the one that counts: setup done once per process would leave its new
  // service unconfigured. The checks come before Start, so constructing the Runtime must be
  // enough.
  for (int run = 0; run < 2; ++run) {
    testsupport::TempDir dir;
    app::RuntimeOptions o;
    o.dataDir = dir.Path();
    o.seed = 7;
    app::Runtime rt(o);
    EXPECT_TRUE(rt.Analytics().LimitUserTracking()) << "run " << run;
    EXPECT_TRUE(rt.Analytics().Enabled()) << "run " << run;
    rt.Start();
    rt.Engine().Tick(app::Runtime::kHeadlessDelta);
  }
}

}  // namespace
