// The driver's service commands, run in-process against a runtime with the service objects.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/driver.h"
#include "app/runtime.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_analytics.h"
#include "game/services/manager_misc_opera.h"
#include "game/services/manager_sound.h"
#include "platform/ad_simulator.h"
#include "platform/recording_audio.h"
#include "scenes/services_objects.h"
#include "support/driver_run.h"

namespace {

using app::Json;

// Each test gets its own headless runtime with a fixed seed and a temporary data directory. Run
// does the driver's part: it splits a line into words, looks up the handler and collects its
// answers.
class ServiceCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fills the table that Run searches. It is called before each test, so registering the same
    // commands again must do no harm.
    app::RegisterServiceCommands();
    app::RuntimeOptions o;
    o.dataDir = dir_.Path();
    o.seed = 7;
    rt_ = std::make_unique<app::Runtime>(o);
    rt_->Engine().RegisterScene("Services", [](engine::Scene& s) { scenes::AddServiceObjects(s); });
    rt_->Engine().StartScene("Services");
    Frames(1);
    // Empties the logs of what start-up left in them, because the tests compare whole answers and
    // not just parts of them.
    rt_->Engine().Analytics().TakeRecent();
    rt_->RecordedAudio()->TakeOneShots();
  }
  // The runtime has to go before the temporary directory that its dataDir points to.
  void TearDown() override { rt_.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt_->Engine().Tick(app::Runtime::kHeadlessDelta);
  }
  // Runs one command line; returns what it answered.
  std::vector<Json> Run(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // The first word names the command and the rest are its arguments: "ads outcome skipped" calls
    // "ads" with "outcome" and "skipped". The line must hold at least one word.
    const std::vector<std::string> args(words.begin() + 1, words.end());
    std::vector<Json> answers;
    app::CommandContext ctx{*rt_, rt_->Engine(), args, 1, [this](int n) { Frames(n); },
                            [&](const Json& j) { answers.push_back(j); }, {}};
    auto it = app::Commands().find(words[0]);
    if (it == app::Commands().end()) ADD_FAILURE() << "no command " << words[0];
    else it->second(ctx);
    return answers;
  }
  // For commands that answer exactly once. With no answer the count check fails and a null value
  // is returned, so the test goes on without reading an empty list.
  Json Ask(const std::string& line) {
    auto a = Run(line);
    EXPECT_EQ(a.size(), 1u) << line;
    return a.empty() ? Json() : a[0];
  }

  testsupport::TempDir dir_;
  std::unique_ptr<app::Runtime> rt_;
};

// Asking for the events also empties the log, which is why the second question gets an empty list.
// The index has to come back as the number 4, not as text.
TEST_F(ServiceCommandsTest, EventsAreReportedOnceWithTypedParameters) {
  game::ManagerAnalytics::Instance().LogEvent("LoadLevel", {{"Index", int32_t{4}}, {"Time", std::string("now")}});
  game::ManagerAnalytics::Instance().LogEvent("LoadedMenuScene");
  EXPECT_EQ(Ask("events"), Json::parse(R"({"events": [
      {"name": "LoadLevel", "params": {"Index": 4, "Time": "now"}},
      {"name": "LoadedMenuScene", "params": {}}]})"));
  EXPECT_EQ(Ask("events"), Json::parse(R"({"events": []})"));

  EXPECT_TRUE(Run("analytics off").empty());
  // An event logged while analytics is off is dropped, not held back: after switching on again,
  // only the one logged later is reported.
  game::ManagerAnalytics::Instance().LogEvent("LoadedMenuScene");
  EXPECT_EQ(Ask("events"), Json::parse(R"({"events": []})"));
  Run("analytics on");
  game::ManagerAnalytics::Instance().LogEvent("LoadedMenuScene");
  EXPECT_EQ(Ask("events")["events"].size(), 1u);
}

// The music is a state and can be asked for repeatedly, while the effects are a log that each
// question empties.
TEST_F(ServiceCommandsTest, SoundsReportTheMusicAndTheOneShotsSinceLastAsked) {
  game::ManagerSound::Instance->PlayMenuBlackGroup(0);
  game::ManagerSound::Instance->PlayNormalClick();
  EXPECT_EQ(Ask("sounds"), Json::parse(R"({"music": {"clip": "MenuBG", "playing": true, "mute": false, "loop": true, "volume": 1.0},
      "effects": [{"clip": "NormalClick", "muted": false, "volume": 1.0}]})"));
  EXPECT_EQ(Ask("sounds")["effects"], Json::array());
}

TEST_F(ServiceCommandsTest, LinksReportOpenedAddresses) {
  game::ManagerMiscOpera::Instance().OpenGameDev(true);
  auto j = Ask("links");
  ASSERT_EQ(j["links"].size(), 1u);
  // A search backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(j["links"][0].get<std::string>().rfind("market://dev?id=", 0), 0u);
  EXPECT_EQ(Ask("links"), Json::parse(R"({"links": []})"));
}

TEST_F(ServiceCommandsTest, AdSwitchesReachTheSimulator) {
  game::ManagerAds& ads = *game::ManagerAds::Instance;
  EXPECT_EQ(Ask("ads"), Json::parse(R"({"ads": {"showing": null}})"));
  Run("ads interstitial unready");
  EXPECT_FALSE(ads.InterstitialLoaded());
  Run("ads interstitial ready");
  EXPECT_TRUE(ads.InterstitialLoaded());
  Run("ads banner unready");
  EXPECT_FALSE(ads.BannerLoaded());

  int granted = 0;
  Run("ads outcome skipped");
  // The show has to end within the 20 frames ticked below, so its length is set before it is asked
  // for.
  Run("ads duration 0.1");
  ads.ShowRewardedAd([&] { ++granted; });
  EXPECT_EQ(Ask("ads"), Json::parse(R"({"ads": {"showing": "rewardedVideo"}})"));
  Frames(20);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(Ask("ads"), Json::parse(R"({"ads": {"showing": null}})"));

  Run("ads content none");
  ads.ShowRewardedAd([&] { ++granted; });
  // The skipped show granted nothing, so this single grant comes from the second request, with no
  // frame ticked in between.
  EXPECT_EQ(granted, 1) << "content that cannot be shown grants at once";
  Run("ads rewarded unready");
  EXPECT_FALSE(ads.RewardedAdLoaded());
}

TEST_F(ServiceCommandsTest, BadInputIsADriverError) {
  // The lines cover unknown words, a negative and a non-numeric duration, missing arguments and
  // surplus ones. An unknown command would not pass as an error here, because Run reports it as a
  // test failure and throws nothing.
  for (const char* line : {"ads outcome maybe", "ads duration -1", "ads duration soon", "ads video ready",
                           "ads interstitial", "ads content yes", "analytics", "analytics maybe", "events now",
                           "sounds all", "links 2"}) {
    EXPECT_THROW(Run(line), app::DriverError) << line;
  }
}

}  // namespace
