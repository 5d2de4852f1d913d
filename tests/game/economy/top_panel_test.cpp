/*
 * Tests the menu's top bar: its cash text, its free coin button and the lock image that follows
 * the readiness of a rewarded video. Each test starts with 2000 cash and calls Show itself, so it
 * can set cash and readiness before the bar reads them. A click grants 6000 at once when no video
 * is ready; otherwise the grant waits for the result of the video. Readiness is read as the bar
 * shows and then every 3 seconds until it is hidden.
 */
#include "game/economy/top_panel.h"

#include <gtest/gtest.h>

#include "economy_scene.h"

namespace {

using engine::ShowResult;

class TopPanelTest : public economytest::EconomyScene {
 protected:
  void SetUp() override {
    EconomyScene::SetUp();
    data().SetCash(2000);
  }
  void SetVideoReady(bool ready) { platform_.Ads().SetReady("rewardedVideo", ready); }
  bool LockShown() { return top_->LockImg->Object().ActiveSelf(); }
  // Lets the ad on screen run out, plus a frame for its callback.
  void FinishShow() {
    // Stops as soon as no ad is on screen; the limit of 600 frames keeps an ad that never ends
    // from hanging the test.
    for (int i = 0; i < 600 && platform_.Ads().Current(); ++i) platform_.Frames(1);
    platform_.Frames(2);
  }
};

TEST_F(TopPanelTest, ShowsTheStoredCashEachTimeItIsEnabled) {
  Show(*top_);
  EXPECT_EQ(Text("TopPanel/txtCash"), "2000");
  Hide(*top_);
  data().SetCash(123456789);
  Show(*top_);
  EXPECT_EQ(Text("TopPanel/txtCash"), "123456789") << "no grouping, no prefix";
}

TEST_F(TopPanelTest, FreeCoinsWithoutAVideoAreGrantedAtOnceEveryClick) {
  SetVideoReady(false);
  Show(*top_);
  Click("TopPanel/OnFreeCoinClick");
  EXPECT_EQ(data().Cash(), 8000);
  EXPECT_EQ(Text("TopPanel/txtCash"), "8000");
  // No wait between grants: 2000 + 6000 = 8000, then 14000.
  Click("TopPanel/OnFreeCoinClick");
  EXPECT_EQ(data().Cash(), 14000);
  EXPECT_EQ(Text("TopPanel/txtCash"), "14000");
  EXPECT_FALSE(platform_.Ads().Current().has_value()) << "no video was shown";
}

TEST_F(TopPanelTest, AVideoGrantsOnlyWhenWatchedToTheEnd) {
  struct Case {
    ShowResult outcome;
    int cashAfter;
  };
  const Case cases[] = {{ShowResult::Finished, 8000}, {ShowResult::Skipped, 2000}, {ShowResult::Failed, 2000}};
  SetVideoReady(true);
  Show(*top_);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    data().SetCash(2000);
    // Brings the text back to 2000 with the data, so a row without a grant is not compared with
    // the 8000 left by the first row.
    top_->UpdateCash();
    platform_.Ads().SetOutcome(c.outcome);
    Click("TopPanel/OnFreeCoinClick");
    ASSERT_TRUE(platform_.Ads().Current().has_value()) << "the video should be on screen";
    EXPECT_EQ(data().Cash(), 2000) << "nothing before the video ends";
    FinishShow();
    EXPECT_EQ(data().Cash(), c.cashAfter);
    EXPECT_EQ(Text("TopPanel/txtCash"), std::to_string(c.cashAfter));
  }
}

TEST_F(TopPanelTest, FreeCoinsSaturateInsteadOfWrapping) {
  SetVideoReady(false);
  // 100 below the largest 32-bit int, so adding 6000 would overflow; the sum must stop at the
  // limit.
  data().SetCash(2147483647 - 100);
  Show(*top_);
  Click("TopPanel/OnFreeCoinClick");
  EXPECT_EQ(data().Cash(), 2147483647);
}

TEST_F(TopPanelTest, LockFollowsVideoReadinessWithinThreeSeconds) {
  SetVideoReady(true);
  Show(*top_);
  platform_.RunFor(3.0);
  EXPECT_FALSE(LockShown()) << "a video is ready";
  SetVideoReady(false);
  // Slightly longer than the 3 second interval, so one poll falls inside the wait wherever the
  // cycle stands.
  platform_.RunFor(3.1);
  EXPECT_TRUE(LockShown()) << "readiness was lost";
  SetVideoReady(true);
  platform_.RunFor(3.1);
  EXPECT_FALSE(LockShown());
}

TEST_F(TopPanelTest, LockDoesNotBlockTheFreeCoins) {
  SetVideoReady(false);
  Show(*top_);
  platform_.RunFor(0.5);
  // Makes sure the lock is up, or the click below would prove nothing about it.
  ASSERT_TRUE(LockShown());
  Click("TopPanel/OnFreeCoinClick");
  EXPECT_EQ(data().Cash(), 8000);
}

TEST_F(TopPanelTest, TheLockFollowsReadinessAfterEveryPanelChange) {
  SetVideoReady(true);
  Show(*top_);
  platform_.RunFor(1.0);
  ASSERT_FALSE(LockShown());
  for (bool ready : {false, true, false}) {
    SCOPED_TRACE(ready ? "ready" : "not ready");
    Hide(*top_);  // the menu switches panels
    // Changed while the bar is hidden, so the first LockShown check passes only if showing reads
    // it at once, without waiting for a poll.
    SetVideoReady(ready);
    data().SetCash(4321);
    Show(*top_);
    EXPECT_EQ(Text("TopPanel/txtCash"), "4321");
    EXPECT_EQ(LockShown(), !ready) << "read again as the bar shows";
    SetVideoReady(!ready);
    platform_.RunFor(3.1);
    EXPECT_EQ(LockShown(), ready) << "and every 3 seconds while it shows";
  }
}

TEST_F(TopPanelTest, AHiddenBarDoesNotPoll) {
  SetVideoReady(true);
  Show(*top_);
  platform_.RunFor(0.5);
  Hide(*top_);
  platform_.Frames(1);  // stopped routines go at the next step
  // The baseline without a poll, taken after the frame that removes the stopped routine.
  const size_t before = platform_.Engine().GetRoutines().Count();
  SetVideoReady(false);
  platform_.RunFor(10.0);
  EXPECT_FALSE(LockShown()) << "only a shown bar reads readiness";
  // Showing and hiding again and again piles up no polls.
  for (int n = 0; n < 5; ++n) {
    Show(*top_);
    Hide(*top_);
  }
  platform_.Frames(1);
  EXPECT_EQ(platform_.Engine().GetRoutines().Count(), before);
  Show(*top_);
  // Five rounds of showing and hiding must leave exactly one poll for a shown bar.
  EXPECT_EQ(platform_.Engine().GetRoutines().Count(), before + 1);
}

}  // namespace
