/*
 * Drives the ads facade against a simulated ad network and checks which caller actions run, when
 * and how often. The fixture starts a scene holding the service objects; a request goes from the
 * facade to the simulator, and the outcome of a show comes back while frames are ticked. Actions
 * made by Count append their name to runs_, which the tests compare as a list, so order and
 * repeats both matter. Later tests also watch engine time, which must stand still under a show and
 * run again before the action is called.
 */
#include "game/services/manager_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/all_ads_id.h"
#include "scenes/services_objects.h"
#include "support/test_platform.h"

namespace {

using engine::ShowResult;
using game::ManagerAds;

class ManagerAdsTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    // The event test expects exactly this local time as the text of its Time parameter, so
    // changing it here breaks that comparison.
    platform_.Clock().Set(testsupport::LocalTicks(2024, 3, 3, 14, 5, 9));
    engine().RegisterScene("S", [](engine::Scene& s) { scenes::AddServiceObjects(s); });
    engine().StartScene("S");
    platform_.Frames(1);  // the adapter initialises the network before its first frame
    ASSERT_TRUE(ManagerAds::Instance.alive());
    // Throws away what was logged during start-up, so that the event counts in the tests cover
    // their own requests alone.
    platform_.Analytics().TakeRecent();
  }
  ManagerAds& ads() { return *ManagerAds::Instance; }
  // An action that counts its runs under a name.
  std::function<void()> Count(const std::string& name) {
    // The name is copied into the action because it may run frames after Count has returned. The
    // fixture is held by pointer, so the action must not outlive it.
    return [this, name] { runs_.push_back(name); };
  }
  // Runs frames until the simulator has nothing on screen, plus one for its callbacks.
  void FinishShow() {
    // The limit of 600 frames, ten seconds of play, keeps a show that never closes from hanging
    // the run; the expectations after it fail instead. A test that sets a longer show would need a
    // higher limit.
    for (int i = 0; i < 600 && platform_.Ads().Current(); ++i) platform_.Frames(1);
    platform_.Frames(2);
  }
  std::vector<std::string> runs_;
};

TEST_F(ManagerAdsTest, InitialisesTheNetworkFromTheSettings) {
  auto& sim = platform_.Ads();
  ASSERT_TRUE(sim.ContentInit().has_value());
  ASSERT_TRUE(sim.BannerInit().has_value());
  EXPECT_EQ(sim.ContentInit()->gameId, game::AllAdsId::KestraAdsGameID);
  EXPECT_EQ(sim.BannerInit()->gameId, game::AllAdsId::KestraAdsGameID);
  EXPECT_FALSE(sim.ContentInit()->testMode);
  EXPECT_FALSE(sim.BannerInit()->testMode);
  EXPECT_EQ(sim.BannerPosition(), engine::BannerPosition::TopCenter);
  EXPECT_EQ(game::AllAdsId::KestraAdsGameID.size(), 7u);
  EXPECT_EQ(game::AllAdsId::DevId.size(), 19u);
}

// The two halves use opposite settings, so a query that looked at the other full-screen placement,
// or at one shared flag, would fail in one of them.
TEST_F(ManagerAdsTest, ReadinessIsAskedPerPlacement) {
  auto& sim = platform_.Ads();
  sim.SetReady("video", true);
  sim.SetReady("rewardedVideo", false);
  sim.SetReady("banner", false);
  EXPECT_TRUE(ads().InterstitialLoaded());
  EXPECT_FALSE(ads().RewardedAdLoaded());
  EXPECT_FALSE(ads().BannerLoaded());
  sim.SetReady("video", false);
  sim.SetReady("rewardedVideo", true);
  EXPECT_FALSE(ads().InterstitialLoaded());
  EXPECT_TRUE(ads().RewardedAdLoaded());
}

TEST_F(ManagerAdsTest, ShownAdsRunTheActionByOutcome) {
  struct Case {
    bool rewarded;
    ShowResult outcome;
    size_t runs;
  };
  // An interstitial only delays the flow, so its action runs on each outcome, even Failed. A
  // rewarded ad pays on Finished alone: with {true, Skipped, 0}, runs_ is empty while the ad is up
  // and still empty after it closes.
  const Case cases[] = {
      {false, ShowResult::Finished, 1}, {false, ShowResult::Skipped, 1}, {false, ShowResult::Failed, 1},
      {true, ShowResult::Finished, 1},  {true, ShowResult::Skipped, 0},  {true, ShowResult::Failed, 0},
  };
  platform_.Ads().SetReady("video", true);  // one after another, past the network's cap
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.rewarded ? "rewarded" : "interstitial") << " outcome "
                                    << static_cast<int>(c.outcome));
    runs_.clear();
    platform_.Ads().SetOutcome(c.outcome);
    if (c.rewarded)
      ads().ShowRewardedAd(Count("x"));
    else
      ads().ShowInterstitial(Count("x"));
    ASSERT_TRUE(platform_.Ads().Current().has_value()) << "the ad should be on screen";
    EXPECT_TRUE(runs_.empty()) << "nothing runs before the ad closes";
    FinishShow();
    EXPECT_EQ(runs_.size(), c.runs);
  }
}

// No frame passes between a request and its check, so the action has to run inside the call
// itself. The 60 frames at the end then show that no late callback runs it a second time. The
// reward is granted here although no video was seen.
TEST_F(ManagerAdsTest, NoAdReadyRunsTheActionAtOnceExactlyOnce) {
  platform_.Ads().SetReady("video", false);
  platform_.Ads().SetReady("rewardedVideo", false);
  ads().ShowRewardedAd(Count("reward"));
  EXPECT_EQ(runs_, (std::vector<std::string>{"reward"}));
  ads().ShowInterstitial(Count("first"));
  ads().ShowInterstitial(Count("second"));
  EXPECT_EQ(runs_, (std::vector<std::string>{"reward", "first", "second"}));
  platform_.Frames(60);
  EXPECT_EQ(runs_.size(), 3u);
  EXPECT_FALSE(platform_.Ads().Current().has_value());
}

TEST_F(ManagerAdsTest, ContentThatCannotBeShownRunsTheActionAtOnce) {
  platform_.Ads().SetContentShowable(false);
  ads().ShowRewardedAd(Count("reward"));
  ads().ShowInterstitial(Count("break"));
  EXPECT_EQ(runs_, (std::vector<std::string>{"reward", "break"}));
  platform_.Frames(60);
  EXPECT_EQ(runs_.size(), 2u);
}

// The skipped show must take its action with it. If the facade held on to that action, the second,
// finished show would leave both "skipped" and "watched" in the list.
TEST_F(ManagerAdsTest, ASkippedVideoGrantsNothingAndALaterFinishedOneGrantsOnlyItsOwn) {
  platform_.Ads().SetOutcome(ShowResult::Skipped);
  ads().ShowRewardedAd(Count("skipped"));
  FinishShow();
  platform_.Ads().SetOutcome(ShowResult::Finished);
  ads().ShowRewardedAd(Count("watched"));
  FinishShow();
  EXPECT_EQ(runs_, (std::vector<std::string>{"watched"}));
}

TEST_F(ManagerAdsTest, AnInterstitialReplacedOnScreenStillLetsEachFlowGoOnOnce) {
  platform_.Ads().SetReady("video", true);  // the second, too, past the network's cap
  ads().ShowInterstitial(Count("pause"));
  ads().ShowInterstitial(Count("lost"));  // the network ends the first show as skipped
  FinishShow();
  EXPECT_EQ(runs_, (std::vector<std::string>{"pause", "lost"}));
}

// Calling an empty std::function throws, so both ways out have to check for one: the close of a
// show, and the immediate run when nothing is ready. The four requests still give four events.
TEST_F(ManagerAdsTest, NullActionsAreAllowed) {
  ads().ShowInterstitial(nullptr);
  ads().ShowRewardedAd(nullptr);
  FinishShow();
  platform_.Ads().SetReady("video", false);
  platform_.Ads().SetReady("rewardedVideo", false);
  ads().ShowInterstitial(nullptr);
  ads().ShowRewardedAd(nullptr);
  EXPECT_EQ(platform_.Analytics().TakeRecent().size(), 4u);
}

TEST_F(ManagerAdsTest, EveryRequestIsLoggedBeforeReadinessIsKnown) {
  platform_.Ads().SetReady("video", false);
  ads().ShowInterstitial(nullptr);
  ads().ShowRewardedAd(nullptr);
  auto events = platform_.Analytics().TakeRecent();
  ASSERT_EQ(events.size(), 2u);
  // The order follows the calls above: the interstitial's event comes first, then the rewarded
  // one's.
  const char* names[] = {"ChaYeShi", "JiangLi"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].name, "TanChuGuangGao");
    engine::EventParams want{{"Name", std::string(names[i])}, {"Time", std::string("2024-03-03 14:05:09Z")}};
    EXPECT_EQ(events[i].params, want);
  }

  platform_.Analytics().SetEnabled(false);
  // The rewarded request made earlier in this test had a null action, so "granted" is the one name
  // that can reach runs_.
  ads().ShowRewardedAd(Count("granted"));
  FinishShow();
  EXPECT_TRUE(platform_.Analytics().TakeRecent().empty());
  EXPECT_EQ(runs_, (std::vector<std::string>{"granted"})) << "the request goes on without analytics";
}

// The banner differs from the full-screen ads: when it is not ready, the action is dropped instead
// of run at once, and hiding a banner that is not up runs nothing either.
TEST_F(ManagerAdsTest, BannerRunsItsActionsOnlyWhenShownOrHidden) {
  game::ManagerKestraAds& adapter = *ads().ManagerKestraAds;
  platform_.Ads().SetReady("banner", false);
  adapter.ShowBanner(Count("shown early"));
  adapter.HideBanner(Count("hidden early"));
  platform_.Frames(5);
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(platform_.Ads().Banner().has_value());

  platform_.Ads().SetReady("banner", true);
  adapter.ShowBanner(Count("shown"));
  platform_.Frames(2);
  EXPECT_EQ(runs_, (std::vector<std::string>{"shown"}));
  EXPECT_EQ(platform_.Ads().Banner(), std::optional<std::string>("banner"));
  adapter.HideBanner(Count("hidden"));
  platform_.Frames(2);
  EXPECT_EQ(runs_, (std::vector<std::string>{"shown", "hidden"}));
  EXPECT_FALSE(platform_.Ads().Banner().has_value());
}

TEST_F(ManagerAdsTest, AFacadeWithoutAnAdapterLetsFlowsGoOn) {
  // With no adapter to ask, readiness reads as false and both kinds of request run their action
  // inside the call.
  ads().ManagerKestraAds = nullptr;
  ads().ShowInterstitial(Count("break"));
  ads().ShowRewardedAd(Count("reward"));
  EXPECT_EQ(runs_, (std::vector<std::string>{"break", "reward"}));
  EXPECT_FALSE(ads().InterstitialLoaded());
}

TEST_F(ManagerAdsTest, ASecondFacadeRemovesItself) {
  ManagerAds* first = ManagerAds::Instance.get();
  // Loading the same scene again builds a second set of service objects. The null result of Find
  // below means that the newcomer is gone and that the surviving facade lives outside the newly
  // loaded scene.
  engine().LoadScene("S");
  platform_.Frames(2);
  EXPECT_TRUE(ManagerAds::Instance.Is(first));
  EXPECT_FALSE(first->IsDestroyed());
  EXPECT_EQ(engine().ActiveScene()->Find("ManagerAds"), nullptr);
  ads().ShowInterstitial(Count("still works"));
  FinishShow();
  EXPECT_EQ(runs_, (std::vector<std::string>{"still works"}));
}

}  // namespace

namespace {

// A full-screen show stands in for the app being suspended: no game time passes under it, the
// game's own time scale is left alone, and the caller's flow goes on with time running again.
struct CoverCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  bool rewarded;
  ShowResult outcome;
  bool skipped;  // the player presses SKIP half-way
};

// Adds only the parameter interface, because the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class AdCoverTest : public ManagerAdsTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(AdCoverTest, GameTimeStandsStillUnderTheAdAndComesBackUnchanged) {
  const CoverCase& c = GetParam();
  // Two seconds, so that the one second run below ends with the ad still up and Skip has a show to
  // act on.
  platform_.Ads().SetDuration(2);
  platform_.Ads().SetOutcome(c.outcome);
  // A value other than 1 tells a scale that was left alone from one that was reset to the default.
  engine().Time().timeScale = 0.5f;
  bool sawTimeRunning = false;
  auto action = [&] { sawTimeRunning = !engine().Time().Frozen(); runs_.push_back("done"); };
  if (c.rewarded)
    ads().ShowRewardedAd(action);
  else
    ads().ShowInterstitial(action);
  const double before = engine().Time().time;
  platform_.RunFor(1);
  EXPECT_EQ(engine().Time().time, before);
  EXPECT_EQ(engine().Time().ScaleInForce(), 0.f);
  EXPECT_EQ(engine().Time().timeScale, 0.5f);
  if (c.skipped) platform_.Ads().Skip();
  FinishShow();
  EXPECT_FALSE(engine().Time().suspended);
  EXPECT_EQ(engine().Time().ScaleInForce(), 0.5f);
  EXPECT_GT(engine().Time().time, before);
  // RewardedSkipped has the outcome Finished but skipped set, so paid is false and no run is
  // expected; InterstitialSkipped is paid because it is not rewarded.
  const bool paid = !c.rewarded || (c.outcome == ShowResult::Finished && !c.skipped);
  EXPECT_EQ(runs_.size(), paid ? 1u : 0u);
  if (paid) {
    EXPECT_TRUE(sawTimeRunning);
  }
}

INSTANTIATE_TEST_SUITE_P(Shows, AdCoverTest,
                         ::testing::Values(CoverCase{"InterstitialWatched", false, ShowResult::Finished, false},
                                           CoverCase{"InterstitialSkipped", false, ShowResult::Finished, true},
                                           CoverCase{"RewardedWatched", true, ShowResult::Finished, false},
                                           CoverCase{"RewardedSkipped", true, ShowResult::Finished, true},
                                           CoverCase{"RewardedFailed", true, ShowResult::Failed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerAdsTest, ASecondShowReplacingTheFirstKeepsTimeStillUntilItEnds) {
  platform_.Ads().SetDuration(1);
  platform_.Ads().SetReady("video", true);  // the second, too, past the network's cap
  ads().ShowInterstitial(Count("first"));
  platform_.Frames(10);
  ads().ShowInterstitial(Count("second"));  // the first ends as skipped
  // Five frames are far less than the second show's one second. The first show's end has already
  // run its action, yet it must not release the suspension that the second still needs.
  platform_.Frames(5);
  EXPECT_EQ(runs_, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(engine().Time().suspended);
  FinishShow();
  EXPECT_EQ(runs_, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(engine().Time().suspended);
}

// The network's frequency cap: three pauses in a minute show one ad; the other two requests are
// logged all the same and their flows go on at once.
TEST_F(ManagerAdsTest, ThreePausesInAMinuteShowOneAd) {
  // Readiness is deliberately not forced here, as that would lift the cap. The show is looked for
  // right after each request, before FinishShow can close it.
  int shown = 0;
  for (int i = 0; i < 3; ++i) {
    ads().ShowInterstitial(Count("pause"));
    if (platform_.Ads().Current()) ++shown;
    FinishShow();
    platform_.Frames(10 * 60);  // ten seconds of play to the next pause
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(runs_, (std::vector<std::string>{"pause", "pause", "pause"}));
  EXPECT_EQ(platform_.Analytics().TakeRecent().size(), 3u);
  platform_.Frames(60 * 60);  // a minute on, the next one has loaded
  ads().ShowInterstitial(Count("later"));
  EXPECT_TRUE(platform_.Ads().Current().has_value());
}

TEST_F(ManagerAdsTest, NoAdReadyMeansNoStop) {
  platform_.Ads().SetReady("video", false);
  ads().ShowInterstitial(Count("done"));
  EXPECT_FALSE(engine().Time().suspended);
  EXPECT_EQ(runs_, (std::vector<std::string>{"done"}));
}

}  // namespace
