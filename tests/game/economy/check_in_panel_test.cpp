/*
 * Drives the check-in panel inside the economy scene by clicking claim buttons and setting the
 * clock, then compares the entries, the texts and the values in the player's data. Entries()
 * condenses the seven entries into a string such as "MB-----", and ReopenAt hides the panel, sets
 * the time and shows it again. A claim records its time and day, and these decide what the next
 * opening offers. The tip tests run the platform for fractions of a second to follow its rise.
 */
#include "game/economy/check_in_panel.h"

#include <array>

#include <gtest/gtest.h>

#include "economy_scene.h"

namespace {

class CheckInPanelTest : public economytest::EconomyScene {
 protected:
  CheckInPanelTest() : EconomyScene(Options()) {}
  // Static because it runs in the constructor's initializer, before the base class exists.
  static testsupport::TestPlatformOptions Options() {
    testsupport::TestPlatformOptions o;
    // Eight in the evening, so that midnight comes four hours after a first claim and a
    // calendar-day rule can be told from a 24-hour one.
    o.startTicks = testsupport::LocalTicks(2024, 1, 1, 20);
    return o;
  }
  void SetUp() override {
    EconomyScene::SetUp();
    data().SetCash(2000);
    Show(*top_);
  }
  std::string ItemPath(int k) { return "CheckInPanel/CheckInItem-" + std::to_string(k); }
  // Per entry: 'B' the claim button, 'M' the claimed mark, '-' neither.
  std::string Entries() {
    std::string out;
    for (int k = 0; k < 7; ++k) {
      const bool button = Active(ItemPath(k) + "/QianDaoButton");
      const bool mark = Active(ItemPath(k) + "/RewardOK");
      // An entry showing both button and mark gives '?', which no expected string contains, so
      // that state fails the comparison.
      out += button && mark ? '?' : button ? 'B' : mark ? 'M' : '-';
    }
    return out;
  }
  // Re-opens the panel at a wall-clock time; the panel refreshes only when shown.
  void ReopenAt(int64_t ticks) {
    Hide(*checkIn_);
    platform_.Clock().Set(ticks);
    checkIn_->Object().SetActive(true);  // no frame, so the clock stays exactly there
  }
  void Claim(int k) { Click(ItemPath(k) + "/QianDaoButton"); }
  float TipY() { return checkIn_->RewardTip->local.position.y; }
};

TEST_F(CheckInPanelTest, OpeningRecordsThePanel) {
  // Clears what SetUp recorded by showing the top panel, so the list below holds this opening
  // alone.
  OpenedPanels();
  Show(*checkIn_);
  EXPECT_EQ(game::MenuPanelManager::PanelEnum, game::MultyPanelEnum::CheckIn);
  EXPECT_EQ(OpenedPanels(), std::vector<std::string>{"CheckIn"});
}

TEST_F(CheckInPanelTest, EntriesAreTheFirstChildrenOfTheirParentInDayOrder) {
  ASSERT_EQ(checkIn_->CheckInItemList.size(), 7u);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(checkIn_->CheckInItemList[k]->Object().SiblingIndex(), k);
    EXPECT_EQ(checkIn_->CheckInItemList[k]->Object().name, "CheckInItem-" + std::to_string(k));
  }
}

TEST_F(CheckInPanelTest, FirstRunOffersDayZeroOnly) {
  Show(*checkIn_);
  EXPECT_EQ(Entries(), "B------");
}

TEST_F(CheckInPanelTest, SevenClaimsADayApartRunTheWholeSequenceOnce) {
  struct Day {
    // What the day adds to each count. The last day pays two rewards of 2000 at once, hence 4000
    // and a tip of two lines.
    int cash, bombs, medkits;
    const char* tip;
  };
  const std::array<Day, 7> days{{
      {250, 0, 0, "+ 250 CASH"},
      {300, 0, 0, "+ 300 CASH"},
      {0, 5, 0, "+ 5 BOMBS"},
      {500, 0, 0, "+ 500 CASH"},
      {0, 0, 6, "+ 6 MEDKITS"},
      {1000, 0, 0, "+ 1000 CASH"},
      {4000, 0, 0, "+ 2000 CASH \n+ 2000 CASH"},
  }};
  data().SetZhaDan(1);
  data().SetYiLiaoXiang(1);
  Show(*checkIn_);
  int64_t claimedAt = 0;
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    if (k > 0) {
      // The wait runs from the previous claim itself. As each claim here is made at least one tick
      // after it falls due, the hour slides forward slightly over the week.
      const int64_t due = claimedAt + engine::kTicksPerDay;
      ReopenAt(due);
      EXPECT_EQ(Entries()[k], '-') << "exactly a day later is not yet enough";
      ReopenAt(due + 1);
    }
    const std::string before = Entries();
    // The k days already claimed show the mark, the current day the button and the rest nothing;
    // for k = 2 that is "MMB----".
    EXPECT_EQ(before, std::string(k, 'M') + "B" + std::string(6 - k, '-'));
    // Taken just before the click, so the checks measure this day's gain and do not depend on the
    // starting amounts.
    const int cash = data().Cash(), bombs = data().ZhaDan(), medkits = data().YiLiaoXiang();
    Claim(k);
    claimedAt = data().LastQianDaoTime();
    EXPECT_EQ(claimedAt, platform_.Clock().NowLocalTicks());
    EXPECT_EQ(data().LastQianDaoDay(), k + 1);
    EXPECT_EQ(data().Cash(), cash + days[k].cash);
    EXPECT_EQ(Text("TopPanel/txtCash"), std::to_string(data().Cash()));
    EXPECT_EQ(data().ZhaDan(), bombs + days[k].bombs);
    EXPECT_EQ(data().YiLiaoXiang(), medkits + days[k].medkits);
    EXPECT_EQ(Text("CheckInPanel/RewardTip/rewardText"), days[k].tip);
    EXPECT_EQ(checkIn_->rewardSprite->overridePicture,
              k == 6 ? std::string() : checkIn_->CheckInItemList[k]->Icon->picture);
    EXPECT_EQ(Entries(), std::string(k + 1, 'M') + std::string(6 - k, '-'));
    // Longer than the tip's one-second rise, so it has finished before the next claim.
    platform_.RunFor(1.2);
  }
  ReopenAt(claimedAt + 30 * engine::kTicksPerDay);
  EXPECT_EQ(Entries(), "MMMMMMM") << "the sequence never opens again";
}

TEST_F(CheckInPanelTest, DayZeroAtEightPmLeaves2250AndTheNextDayWaitsUntilEightPm) {
  Show(*checkIn_);
  Claim(0);
  EXPECT_EQ(data().Cash(), 2250);
  EXPECT_EQ(Entries(), "M------");
  // Only about four hours have passed since the claim, although the date has changed.
  ReopenAt(testsupport::LocalTicks(2024, 1, 2, 0, 0, 1));
  EXPECT_EQ(Entries(), "M------") << "midnight does not open the next day";
  ReopenAt(testsupport::LocalTicks(2024, 1, 2, 19, 59, 59));
  EXPECT_EQ(Entries(), "M------");
  ReopenAt(testsupport::LocalTicks(2024, 1, 2, 20, 0, 1));
  EXPECT_EQ(Entries(), "MB-----");
}

TEST_F(CheckInPanelTest, TheTipRisesByItsHeightPlus50InOneSecondThenHides) {
  Show(*checkIn_);
  // The resting height has to be read before the claim, since the rise moves the tip and leaves it
  // at the top.
  const float start = TipY();
  const float height = checkIn_->RewardTip->GetComponent<engine::UIRect>()->Height();
  EXPECT_FALSE(Active("CheckInPanel/RewardTip"));
  Claim(0);
  EXPECT_TRUE(Active("CheckInPanel/RewardTip"));
  EXPECT_EQ(TipY(), start);
  platform_.RunFor(0.5);
  EXPECT_GT(TipY(), start);
  EXPECT_LT(TipY(), start + height + 50.f);
  // 0.95 seconds in total here, and 1.05 after the next step, which puts the end of the rise
  // between the two.
  platform_.RunFor(0.45);
  EXPECT_TRUE(Active("CheckInPanel/RewardTip")) << "still rising before a second";
  platform_.RunFor(0.1);
  EXPECT_FALSE(Active("CheckInPanel/RewardTip"));
  EXPECT_FLOAT_EQ(TipY(), start + height + 50.f);
}

TEST_F(CheckInPanelTest, ASecondClaimRestartsTheTipFromItsStart) {
  Show(*checkIn_);
  const float start = TipY();
  Claim(0);
  platform_.RunFor(0.5);
  ASSERT_GT(TipY(), start);
  // Moves the wall clock on by a day without running a frame, so the first tip is still partway up
  // when the second claim comes.
  ReopenAt(data().LastQianDaoTime() + engine::kTicksPerDay + 1);
  Claim(1);
  EXPECT_TRUE(Active("CheckInPanel/RewardTip"));
  EXPECT_EQ(TipY(), start);
  // Counted from the first claim this would be 1.4 seconds, by which time the tip would be hidden;
  // it is still visible because the second claim started its time again.
  platform_.RunFor(0.9);
  EXPECT_TRUE(Active("CheckInPanel/RewardTip")) << "a full second again from the restart";
  platform_.RunFor(0.2);
  EXPECT_FALSE(Active("CheckInPanel/RewardTip"));
}

TEST_F(CheckInPanelTest, AnEntryPastTheSeventhDayGrantsNothing) {
  Show(*checkIn_);
  // An eighth entry after the seven: clicking it records nothing.
  auto& extra = checkIn_->CheckInItemList[0]->Object().Parent()->CreateChild("Extra");
  auto& item = extra.AddComponent<game::CheckInItem>();
  // Hands the entry straight to the click handler, without going through a button.
  checkIn_->OnCheckInClick(item);
  EXPECT_EQ(data().Cash(), 2000);
  EXPECT_EQ(data().LastQianDaoDay(), 0);
  // Day zero is still on offer, so the refused entry did not use up the claim that was open.
  EXPECT_EQ(Entries(), "B------");
}

}  // namespace
