/*
 * Feeds time by hand to a simulated ad player and checks what it reports and in which Update.
 * InitializeContent has to come first, because a placement is not ready before it even when
 * SetReady asked for that. After that, Show, Skip and the banner calls change the visible state
 * (Current, Banner) at once, while their callbacks wait for a later Update. Results gathers the
 * reports, so a test can look at it before and after time moves. The tests of initialisation and
 * pacing build their own simulators; the others share a fixture that has already initialised one.
 */
#include "platform/ad_simulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::ShowResult;
using platform::AdSimulator;

// Records what the simulator reports and when.
struct Results {
  // One entry per report in order of arrival, so comparing the whole vector also catches a result
  // that came twice.
  std::vector<ShowResult> got;
  // The returned callback holds a pointer to this object, so the Results must stay in place and
  // outlive any report still pending.
  std::function<void(ShowResult)> Sink() {
    return [this](ShowResult r) { got.push_back(r); };
  }
};

class AdSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { ads_.InitializeContent("1234567", true); }
  AdSimulator ads_;
  Results results_;
};

// Content and banner initialisation are recorded separately: game-7 stays out of BannerInit, and
// game-8 arrives only through InitializeBanner. Readiness depends on the content call alone, as
// "banner" is ready before InitializeBanner has run.
TEST(AdSimulatorInit, NothingIsReadyBeforeInitialisation) {
  AdSimulator ads;
  ads.SetReady("video", true);
  EXPECT_FALSE(ads.IsReady("video"));
  EXPECT_FALSE(ads.IsReady("rewardedVideo"));
  EXPECT_FALSE(ads.ContentInit().has_value());

  ads.InitializeContent("game-7", false);
  ASSERT_TRUE(ads.ContentInit().has_value());
  EXPECT_EQ(ads.ContentInit()->gameId, "game-7");
  EXPECT_FALSE(ads.ContentInit()->testMode);
  EXPECT_FALSE(ads.BannerInit().has_value());
  EXPECT_TRUE(ads.IsReady("video"));
  EXPECT_TRUE(ads.IsReady("rewardedVideo"));
  EXPECT_TRUE(ads.IsReady("banner"));
  EXPECT_FALSE(ads.IsReady("typo"));  // unknown placements need SetReady
  ads.SetReady("typo", true);
  EXPECT_TRUE(ads.IsReady("typo"));

  ads.InitializeBanner("game-8", true);
  ASSERT_TRUE(ads.BannerInit().has_value());
  EXPECT_EQ(ads.BannerInit()->gameId, "game-8");
  EXPECT_TRUE(ads.BannerInit()->testMode);
  ads.SetBannerPosition(engine::BannerPosition::TopRight);
  EXPECT_EQ(ads.BannerPosition(), engine::BannerPosition::TopRight);
}

// With the default turned off, a known placement behaves like an unknown one: SetReady has to name
// it, and doing so for "video" leaves "rewardedVideo" unready.
TEST(AdSimulatorInit, DefaultReadinessCanBeOff) {
  AdSimulator ads(false);
  ads.InitializeContent("g", true);
  EXPECT_FALSE(ads.IsReady("video"));
  ads.SetReady("video", true);
  EXPECT_TRUE(ads.IsReady("video"));
  EXPECT_FALSE(ads.IsReady("rewardedVideo"));
}

TEST_F(AdSimulatorTest, FinishIsReportedInALaterUpdateAfterTheDuration) {
  ads_.SetDuration(0.5);
  ads_.Show("video", results_.Sink());
  EXPECT_TRUE(results_.got.empty()) << "reported inside Show";
  ASSERT_TRUE(ads_.Current().has_value());
  EXPECT_EQ(ads_.Current()->placement, "video");
  EXPECT_DOUBLE_EQ(ads_.Current()->remainingSeconds, 0.5);

  ads_.Update(0.3);
  EXPECT_TRUE(results_.got.empty());
  ASSERT_TRUE(ads_.Current().has_value());
  // 0.5 - 0.3 is not exactly 0.2 in binary floating point, hence the tolerance.
  EXPECT_NEAR(ads_.Current()->remainingSeconds, 0.2, 1e-9);

  // Only 0.2 s remain, so this step overshoots the end by 0.1 s and must still give one report.
  ads_.Update(0.3);
  EXPECT_EQ(results_.got, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_FALSE(ads_.Current().has_value());
  ads_.Update(1.0);
  EXPECT_EQ(results_.got.size(), 1u) << "reported twice";
}

TEST_F(AdSimulatorTest, ZeroDurationStillWaitsForTheNextUpdate) {
  ads_.SetDuration(0.0);
  ads_.Show("rewardedVideo", results_.Sink());
  EXPECT_TRUE(results_.got.empty());
  ads_.Update(0.0);
  EXPECT_EQ(results_.got, std::vector<ShowResult>{ShowResult::Finished});
}

// The outcome is fixed when Show is called. Each round changes the setting while the ad is
// running, to a value other than the expected one, so reading it at the end would fail the
// comparison. No duration is set here, so the default one has to fit within the single 1.0 s
// update.
TEST_F(AdSimulatorTest, ConfiguredOutcomeIsReportedAndAppliesFromTheNextShow) {
  for (ShowResult outcome : {ShowResult::Skipped, ShowResult::Failed, ShowResult::Finished}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    Results r;
    ads_.SetOutcome(outcome);
    ads_.Show("rewardedVideo", r.Sink());
    ads_.SetOutcome(ShowResult::Finished == outcome ? ShowResult::Failed : ShowResult::Finished);
    ads_.Update(1.0);
    EXPECT_EQ(r.got, std::vector<ShowResult>{outcome});
  }
}

// Callbacks may call Show again from inside Update. What they start must neither advance nor
// report during that same Update, even with a duration of zero; otherwise a callback that always
// shows another ad could keep one frame going without end.
TEST_F(AdSimulatorTest, ShowFromACallbackReportsNoEarlierThanTheNextUpdate) {
  ads_.SetDuration(0.0);
  Results chained, refused;
  ads_.Show("video", [&](ShowResult) {
    ads_.Show("rewardedVideo", chained.Sink());
    ads_.Show("typo", refused.Sink());  // not ready, and ends the chained one as Skipped
  });
  ads_.Update(0.1);
  EXPECT_TRUE(chained.got.empty()) << "reported in the frame it was started";
  EXPECT_TRUE(refused.got.empty()) << "reported in the frame it was started";
  ads_.Update(0.1);
  EXPECT_EQ(chained.got, std::vector<ShowResult>{ShowResult::Skipped});
  EXPECT_EQ(refused.got, std::vector<ShowResult>{ShowResult::Failed});

  // A single chained ad this time, with nothing to interrupt it. It is still current after the
  // update that started it and finishes in the next one; the leading Skipped in the final
  // comparison is left from the first half.
  ads_.Show("video", [&](ShowResult) { ads_.Show("rewardedVideo", chained.Sink()); });
  ads_.Update(0.1);
  ASSERT_TRUE(ads_.Current().has_value());
  EXPECT_EQ(ads_.Current()->placement, "rewardedVideo");
  ads_.Update(0.1);
  EXPECT_EQ(chained.got, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
}

// A live network's interstitial: the one shown must load again before the next is ready, and
// a frequency cap keeps the next one at least a minute after the last one started. Forced
// readiness wins either way, and rewarded videos are not held back.
TEST(AdSimulatorPacing, TheNextInterstitialWaitsForItsLoadAndTheCap) {
  auto paced = [](double load, double cap) {
    AdSimulator::Options o;
    o.interstitialLoadSeconds = load;
    o.interstitialCapSeconds = cap;
    return o;
  };
  struct Case {
    const char* name;
    AdSimulator::Options options;
    double readyAt;  // seconds after the first show started (it lasts 1 s)
  };
  // The next ad is ready at the later of two times: the cap counted from the start of the show,
  // and the load counted from its close at 1 s. So 1 + 5 = 6 without a cap, and 1 + 90 = 91, which
  // is later than the cap's 60.
  const Case cases[] = {
      {"by default: the cap of a minute", {}, 60},
      {"no cap: the load after it closed", paced(5, 0), 6},
      {"a load longer than the cap", paced(90, 60), 91},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdSimulator ads(c.options);
    ads.InitializeContent("g", false);
    ads.SetDuration(1);
    ASSERT_TRUE(ads.IsReady("video"));
    Results r;
    ads.Show("video", r.Sink());
    EXPECT_FALSE(ads.IsReady("video")) << "the one loaded is playing";
    double t = 0;
    // Stops one step short of readyAt: for 6 the last check inside the loop is at 5.5, and the
    // update after it lands on 6. Steps of 0.5 add up exactly in a double, so the boundary does
    // not drift.
    while (t + 0.5 < c.readyAt) {
      ads.Update(0.5);
      t += 0.5;
      ASSERT_FALSE(ads.IsReady("video")) << "at " << t;
      EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    }
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Finished});
    ads.Update(0.5);
    EXPECT_TRUE(ads.IsReady("video")) << "at " << t + 0.5;
  }
}

// The load is counted from the skip, not from the 30 s the ad would have lasted: 4.9 s after it
// the next one is not ready, at 5.1 s it is. The cap is zero so that only the load can hold it
// back.
TEST(AdSimulatorPacing, ASkippedOneAlsoReloadsAndAFailedOneCountsNothing) {
  AdSimulator::Options o;
  o.interstitialCapSeconds = 0;
  AdSimulator ads(o);
  ads.InitializeContent("g", false);
  ads.SetDuration(30);
  Results r;
  ads.SetContentShowable(false);
  ads.Show("video", r.Sink());  // nothing to show: fails, and the ad stays loaded
  ads.Update(0.1);
  ads.SetContentShowable(true);
  EXPECT_TRUE(ads.IsReady("video"));
  ads.Show("video", r.Sink());
  ads.Update(1);
  ads.Skip();
  ads.Update(4.9);
  EXPECT_FALSE(ads.IsReady("video"));
  ads.Update(0.2);
  EXPECT_TRUE(ads.IsReady("video"));
  EXPECT_EQ(r.got, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Skipped}));
}

TEST(AdSimulatorPacing, ForcedReadinessWinsEitherWay) {
  AdSimulator ads;
  ads.InitializeContent("g", false);
  ads.SetDuration(0);
  Results r;
  ads.Show("video", r.Sink());
  ads.Update(0.1);
  ASSERT_FALSE(ads.IsReady("video"));
  ads.SetReady("video", true);
  EXPECT_TRUE(ads.IsReady("video"));
  ads.Show("video", r.Sink());  // shown, inside the cap
  EXPECT_TRUE(ads.Current().has_value());
  // Long enough for both load and cap to have run out, so only the forced value can explain the
  // refusal below.
  ads.Update(100);
  ads.SetReady("video", false);
  EXPECT_FALSE(ads.IsReady("video"));
}

// The two reasons a show can be refused, set independently. HasShowableContent follows showable
// alone, even for a placement that is not ready.
struct UnavailableCase {
  const char* name;
  bool ready;
  bool showable;
};

class AdSimulatorUnavailable : public AdSimulatorTest,
                               public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(AdSimulatorUnavailable, FailsAtTheNextUpdateWithoutShowing) {
  ads_.SetReady("video", GetParam().ready);
  ads_.SetContentShowable(GetParam().showable);
  EXPECT_EQ(ads_.HasShowableContent("video"), GetParam().showable);
  ads_.Show("video", results_.Sink());
  EXPECT_FALSE(ads_.Current().has_value());
  EXPECT_TRUE(results_.got.empty());
  ads_.Update(0.0);
  EXPECT_EQ(results_.got, std::vector<ShowResult>{ShowResult::Failed});
}

// The name becomes the last part of the test's name, where googletest accepts only letters, digits
// and underscores, and each has to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, AdSimulatorUnavailable,
                         ::testing::Values(UnavailableCase{"NotReady", false, true},
                                           UnavailableCase{"NotShowable", true, false},
                                           UnavailableCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSimulatorTest, SkipEndsTheShowNowAndReportsAtTheNextUpdate) {
  ads_.SetDuration(30.0);
  ads_.Show("video", results_.Sink());
  ads_.Update(0.1);
  ads_.Skip();
  EXPECT_FALSE(ads_.Current().has_value()) << "overlay still up after skip";
  EXPECT_TRUE(results_.got.empty());
  ads_.Update(0.0);
  EXPECT_EQ(results_.got, std::vector<ShowResult>{ShowResult::Skipped});
  ads_.Skip();  // nothing showing: no effect
  ads_.Update(0.0);
  EXPECT_EQ(results_.got.size(), 1u);
}

// The replaced ad reports Skipped at the next update, while the new one has its full 10 s ahead of
// it. That update passes 0.0 s so that the later 10.0 lands exactly on the end.
TEST_F(AdSimulatorTest, NewShowSkipsTheRunningOne) {
  ads_.SetDuration(10.0);
  Results first;
  ads_.Show("video", first.Sink());
  ads_.Show("rewardedVideo", results_.Sink());
  ASSERT_TRUE(ads_.Current().has_value());
  EXPECT_EQ(ads_.Current()->placement, "rewardedVideo");
  ads_.Update(0.0);
  EXPECT_EQ(first.got, std::vector<ShowResult>{ShowResult::Skipped});
  EXPECT_TRUE(results_.got.empty());
  ads_.Update(10.0);
  EXPECT_EQ(results_.got, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(AdSimulatorTest, BannerShowAndHideAreReportedAtTheNextUpdate) {
  std::vector<std::string> log;
  // The inner lambda copies tag, because the outer one's parameter is gone by the time the
  // simulator makes the call.
  auto shown = [&](std::string tag) { return [&log, tag] { log.push_back(tag + " shown"); }; };
  auto hidden = [&](std::string tag) { return [&log, tag] { log.push_back(tag + " hidden"); }; };

  ads_.ShowBanner("banner", shown("a"), hidden("a"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ads_.Banner(), std::optional<std::string>("banner"));
  ads_.Update(0.0);
  EXPECT_EQ(log, std::vector<std::string>{"a shown"});

  // A second banner replaces the first, which is hidden first.
  ads_.SetReady("banner2", true);
  ads_.ShowBanner("banner2", shown("b"), hidden("b"));
  ads_.Update(0.0);
  // Banner() is empty right away, but "b hidden" joins the log only at the next update, as the two
  // comparisons around it show.
  ads_.HideBanner();
  EXPECT_FALSE(ads_.Banner().has_value());
  EXPECT_EQ(log, (std::vector<std::string>{"a shown", "a hidden", "b shown"}));
  ads_.Update(0.0);
  ads_.HideBanner();  // already hidden: nothing more
  ads_.Update(0.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a shown", "a hidden", "b shown", "b hidden"}));
}

// One flag serves both callbacks: a banner that never appeared must not report being hidden
// either, even after an explicit HideBanner.
TEST_F(AdSimulatorTest, BannerThatIsNotReadyShowsNothing) {
  bool called = false;
  ads_.SetReady("banner", false);
  ads_.ShowBanner("banner", [&] { called = true; }, [&] { called = true; });
  ads_.Update(0.0);
  ads_.HideBanner();
  ads_.Update(0.0);
  EXPECT_FALSE(called);
  EXPECT_FALSE(ads_.Banner().has_value());
}

}  // namespace
