/*
 * Checks the spin panel in a small scene with a fixed seed: a press takes 200 cash and draws one
 * of eight segments, and the prize is paid and shown when the two-second turn ends. The tests
 * press the scene's own buttons, move time on with the test platform, then compare the stored data
 * with what the labels show. The first fixture opens the panel during set-up. The star fixture
 * leaves it closed, because showing the panel compares the stored star day with the clock, so
 * count, stamp and clock have to be set before that.
 */
#include "game/economy/spin_panel.h"

#include <array>
#include <set>

#include <gtest/gtest.h>

#include "economy_scene.h"
#include "engine/random.h"

namespace {

// Shared by the platform and the reference generator below, which must start from the same state.
// A different value also has to reach all eight segments within 60 spins.
constexpr uint64_t kSeed = 20240101;

class SpinPanelTest : public economytest::EconomyScene {
 protected:
  SpinPanelTest() : EconomyScene(Options()) {}
  // Static because it runs while the base class is still being constructed, before this object's
  // own part exists.
  static testsupport::TestPlatformOptions Options() {
    testsupport::TestPlatformOptions o;
    o.seed = kSeed;
    return o;
  }
  // The top panel is shown too, since the tests read its cash label after a charge or a prize.
  void SetUp() override {
    EconomyScene::SetUp();
    Show(*top_);
    Show(*spin_);
  }
  // The angle is read in degrees without wrapping, so two full turns show as -720 and not as 0.
  float WheelZ() { return spin_->Pan->local.euler.z; }
  // A copy of what a spin can change, so the state after paying can be told from the state after
  // the prize. A lock flag of true means the weapon is not yet owned.
  struct Stock {
    int cash, bombs, medkits;
    bool rifleLocked, jtlLocked;
  };
  Stock Now() {
    return {data().Cash(), data().ZhaDan(), data().YiLiaoXiang(), data().GetWeaponLockState("AssaultRifle2"),
            data().GetWeaponLockState("JTL")};
  }
  // Click asserts that the button is shown and interactable. A failed assertion there leaves Click
  // but not the calling test, which runs on and may report further failures.
  void Spin() { Click("SpinPanel/OnStartChouJiangClick"); }
  // A tenth of a second more than the turn lasts, so the frame that ends it has run.
  void LetTheWheelStop() { platform_.RunFor(2.1); }
};

TEST_F(SpinPanelTest, OpeningRecordsThePanelAndResetsTheWheel) {
  EXPECT_EQ(game::MenuPanelManager::PanelEnum, game::MultyPanelEnum::Spin);
  Hide(*spin_);
  // The state is spoiled while the panel is hidden, so the clean values further down can only come
  // from showing it again.
  spin_->Pan->local.euler = {0, 0, -100};
  spin_->PopRewardSubPanel->SetActive(true);
  spin_->PopBuyGoldSubPanel->SetActive(true);
  // Throws away the events recorded so far, including those of the set-up, so the next call
  // reports this opening alone.
  OpenedPanels();
  Show(*spin_);
  EXPECT_EQ(OpenedPanels(), std::vector<std::string>{"Spin"});
  EXPECT_EQ(WheelZ(), 0.f);
  EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel"));
  EXPECT_FALSE(Active("SpinPanel/PopBuyGoldSubPanel"));
}

TEST_F(SpinPanelTest, ExactlyTheCostSpinsAndPaysBeforeAnyPrize) {
  // The lower edge of what pays: 200 is enough and leaves 0. The next test takes 199, one too few.
  data().SetCash(200);
  Spin();
  EXPECT_EQ(data().Cash(), 0);
  EXPECT_EQ(Text("TopPanel/txtCash"), "0");
  EXPECT_FALSE(Active("SpinPanel/PopBuyGoldSubPanel"));
  ASSERT_TRUE(spin_->PanAnim);
  EXPECT_TRUE(spin_->PanAnim->IsPlaying());
  EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel")) << "the prize waits for the wheel";
}

TEST_F(SpinPanelTest, OneBelowTheCostOpensTheBuyCashWindow) {
  data().SetCash(199);
  Spin();
  EXPECT_TRUE(Active("SpinPanel/PopBuyGoldSubPanel"));
  EXPECT_EQ(data().Cash(), 199);
  EXPECT_FALSE(spin_->PanAnim->IsPlaying());
  // Longer than a whole turn, so a prize or charge that merely came late would show up.
  platform_.RunFor(3);
  EXPECT_EQ(data().Cash(), 199);
  EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel"));
  Click("SpinPanel/PopBuyGoldSubPanel/OnBuySubPanelClose");
  EXPECT_FALSE(Active("SpinPanel/PopBuyGoldSubPanel"));
}

// Each spin must take exactly one number from the shared generator. A second draw in the panel, or
// a draw by anything else in the scene, would put the two sequences out of step from then on.
TEST_F(SpinPanelTest, SegmentsAreDrawnUniformlyFromTheSharedGenerator) {
  engine::Random reference(kSeed);
  // Enough for all 40 spins even if no cash prize comes: 40 * 200 = 8000.
  data().SetCash(200 * 40);
  for (int n = 0; n < 40; ++n) {
    Spin();
    EXPECT_EQ(spin_->getRewardIndex, reference.Range(0, 8)) << "spin " << n;
    LetTheWheelStop();
    Click("SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose");
  }
}

TEST_F(SpinPanelTest, TheWheelTurnsTwoTurnsPlusTheSegmentWithInOutEasing) {
  data().SetCash(200 * 8);
  for (int n = 0; n < 4; ++n) {
    Spin();
    const int i = spin_->getRewardIndex;
    SCOPED_TRACE(i);
    const auto& anim = *spin_->PanAnim;
    // Segments are 45 degrees apart and the wheel turns towards negative z. For segment 3 the end
    // is -720 - 135 = -855.
    const glm::vec3 end(0.f, 0.f, -720.f - 45.f * static_cast<float>(i));
    EXPECT_EQ(anim.EndValue(), end);
    EXPECT_EQ(anim.StartValue(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(anim.Duration(), 2.f);
    EXPECT_EQ(WheelZ(), 0.f) << "every spin starts from 0";
    // A quarter of the time in: in-out-quadratic has covered 1/8 of the full (not shortest) turn.
    platform_.RunFor(0.5);
    // In-out-quadratic gives 2 * t * t in the first half, and 0.5 of 2 seconds is t = 0.25, so
    // 0.125 of the way. For segment 3 that is about -106.9. The wheel is then moving at some 427
    // degrees a second, so the slack of 1.5 degrees allows about 3.5 milliseconds.
    EXPECT_NEAR(WheelZ(), end.z / 8.f, 1.5f);
    platform_.RunFor(1.6);
    EXPECT_NEAR(WheelZ(), end.z, 1e-3f);
    Click("SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose");
    // Closing the prize window puts the wheel back to 0, which the next pass relies on for its
    // start.
    EXPECT_EQ(WheelZ(), 0.f);
    EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel"));
  }
}

TEST_F(SpinPanelTest, EachSegmentGrantsItsPrizeWhenTheWheelStops) {
  struct Prize {
    int cash, bombs, medkits;
    bool rifle;
    const char* text;
  };
  // Indexed by segment, in wheel order. Segments 0 and 4, 2 and 6, 5 and 7 hold the same prize, so
  // those come up twice as often as the bombs or the rifle.
  const std::array<Prize, 8> table{{
      {500, 0, 0, false, "+500 CASH"},
      {0, 5, 0, false, "BOMB x5"},
      {300, 0, 0, false, "+300 CASH"},
      {0, 0, 0, true, "ASSAULTRIFLE2"},
      {500, 0, 0, false, "+500 CASH"},
      {0, 0, 3, false, "MEDKIT x3"},
      {300, 0, 0, false, "+300 CASH"},
      {0, 0, 3, false, "MEDKIT x3"},
  }};
  std::set<int> seen;
  // Stops as soon as all eight segments have been seen; 60 is just the limit that keeps a poor
  // seed from looping forever.
  for (int n = 0; n < 60 && seen.size() < 8; ++n) {
    // Everything is set afresh on each pass, as the last prize would otherwise carry over. Bombs
    // and medkits start at 1 and not 0, to show that a prize adds to the stock instead of
    // replacing it.
    data().SetCash(1000);
    data().SetZhaDan(1);
    data().SetYiLiaoXiang(1);
    data().SetWeaponLockState("AssaultRifle2", true);
    data().SetWeaponLockState("JTL", true);
    Spin();
    const int i = spin_->getRewardIndex;
    SCOPED_TRACE(i);
    seen.insert(i);
    const Stock paid = Now();
    EXPECT_EQ(paid.cash, 800);
    // Just short of the two seconds: the cost is gone, but neither window nor bombs may have come
    // yet.
    platform_.RunFor(1.9);
    EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel"));
    EXPECT_EQ(Now().bombs, 1);
    LetTheWheelStop();
    const Prize& p = table[i];
    const Stock after = Now();
    // For segment 2 this is 800 + 300 = 1100.
    EXPECT_EQ(after.cash, 800 + p.cash);
    EXPECT_EQ(Text("TopPanel/txtCash"), std::to_string(after.cash));
    EXPECT_EQ(after.bombs, 1 + p.bombs);
    EXPECT_EQ(after.medkits, 1 + p.medkits);
    EXPECT_EQ(after.rifleLocked, !p.rifle);
    // The other weapon is the control: winning the rifle must not unlock it.
    EXPECT_TRUE(after.jtlLocked);
    EXPECT_TRUE(Active("SpinPanel/PopRewardSubPanel"));
    EXPECT_EQ(Text("SpinPanel/PopRewardSubPanel/rewardText"), p.text);
    EXPECT_EQ(Text("SpinPanel/SpinItem-" + std::to_string(i) + "/Info"), p.text);
    EXPECT_EQ(spin_->rewardSprite->overridePicture, spin_->SpinItemList[i]->Icon->picture);
    // Two empty names would also compare equal above, so the picture must be a real one.
    EXPECT_FALSE(spin_->rewardSprite->overridePicture.empty());
    Click("SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose");
  }
  // Without this a segment that never came up would go untested unnoticed.
  EXPECT_EQ(seen.size(), 8u) << "the seed should reach every segment";
}

TEST_F(SpinPanelTest, TheSpinButtonDoesNothingWhileTheWheelTurns) {
  // Enough for two spins, so a second press is stopped by the turning wheel and not by a lack of
  // cash.
  data().SetCash(400);
  data().SetZhaDan(0);
  data().SetYiLiaoXiang(0);
  data().SetWeaponLockState("AssaultRifle2", true);
  Spin();
  const int drawn = spin_->getRewardIndex;
  platform_.RunFor(1.0);
  const float turned = WheelZ();
  Spin();
  Spin();
  EXPECT_EQ(data().Cash(), 200) << "one turn, one charge";
  EXPECT_EQ(spin_->getRewardIndex, drawn) << "the first draw stands";
  platform_.RunFor(0.1);
  // The angle falls as the wheel turns, so less means further on. A restarted turn would be back
  // near 0.
  EXPECT_LT(WheelZ(), turned) << "the turn goes on";
  platform_.RunFor(1.0);
  ASSERT_TRUE(Active("SpinPanel/PopRewardSubPanel"));
  const int cash = 200 + ((drawn == 0 || drawn == 4) ? 500 : (drawn == 2 || drawn == 6) ? 300 : 0);
  EXPECT_EQ(data().Cash(), cash);
  EXPECT_EQ(data().ZhaDan(), drawn == 1 ? 5 : 0);
  EXPECT_EQ(data().YiLiaoXiang(), (drawn == 5 || drawn == 7) ? 3 : 0);
  EXPECT_EQ(data().GetWeaponLockState("AssaultRifle2"), drawn != 3);

  // Once it has stopped, the button works again.
  Click("SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose");
  // At least 200 is left even when the prize was not cash, so this spin can be paid for.
  Spin();
  EXPECT_EQ(data().Cash(), cash - 200);
  EXPECT_TRUE(spin_->PanAnim->IsPlaying());
}

TEST_F(SpinPanelTest, APrizeDrawnWhileThePanelWasLeftIsShownWhenItShowsAgain) {
  // The spin leaves 0, so any cash found later is the prize alone.
  data().SetCash(200);
  data().SetZhaDan(0);
  data().SetYiLiaoXiang(0);
  Spin();
  const int drawn = spin_->getRewardIndex;
  const std::string text = Text("SpinPanel/SpinItem-" + std::to_string(drawn) + "/Info");
  platform_.RunFor(0.5);
  Hide(*spin_);  // Back to the hub while the wheel turns
  // 2.5 seconds have passed since the press, so the turn ended while the panel was hidden.
  platform_.RunFor(2.0);
  // The prize is paid when the wheel stops, seen or not.
  const int cash = (drawn == 0 || drawn == 4) ? 500 : (drawn == 2 || drawn == 6) ? 300 : 0;
  EXPECT_EQ(data().Cash(), cash);
  EXPECT_EQ(Text("TopPanel/txtCash"), std::to_string(cash));

  Show(*spin_);
  EXPECT_TRUE(Active("SpinPanel/PopRewardSubPanel"));
  EXPECT_EQ(Text("SpinPanel/PopRewardSubPanel/rewardText"), text);
  // Showing the panel normally sets the wheel to 0. With a prize still waiting it must stay on the
  // drawn segment until the window is closed.
  EXPECT_FLOAT_EQ(WheelZ(), -720.f - 45.f * static_cast<float>(drawn)) << "the wheel where it stopped";
  Click("SpinPanel/PopRewardSubPanel/OnRewardSubPanelClose");
  EXPECT_EQ(WheelZ(), 0.f);

  // Seen once, it does not come back.
  Hide(*spin_);
  Show(*spin_);
  EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel"));
  EXPECT_EQ(data().Cash(), cash) << "paid once";
}

TEST_F(SpinPanelTest, BackAndInAgainDuringTheTurnShowsThePrizeAsUsual) {
  data().SetCash(200);
  Spin();
  platform_.RunFor(0.5);
  Hide(*spin_);
  platform_.RunFor(0.5);
  Show(*spin_);
  EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel"));
  Spin();
  EXPECT_LE(data().Cash(), 500) << "still turning: no second charge";
  // About 2.2 seconds since the first press. Had coming back restarted the turn, only 1.2 seconds
  // of it would be over and no window would show.
  platform_.RunFor(1.2);
  EXPECT_TRUE(Active("SpinPanel/PopRewardSubPanel"));
}

// ---- daily stars ----

class SpinStarTest : public SpinPanelTest {
 protected:
  void SetUp() override {
    EconomyScene::SetUp();  // the panel opens in each test, after the stored state is set
    Show(*top_);
  }
  // A star counts as on only if its parents are shown too, so with the panel hidden all three read
  // false.
  std::vector<bool> Stars() {
    std::vector<bool> on;
    for (int k = 0; k < 3; ++k) on.push_back(Active("SpinPanel/StarList/Star-" + std::to_string(k)));
    return on;
  }
  void CollectStar() { Click("SpinPanel/RewardStar"); }
};

TEST_F(SpinStarTest, ANewDayTurnsTheStarsOffAndStartsAgainAtTheFirstBonus) {
  const int64_t now = platform_.Clock().NowLocalTicks();
  data().SetSpinStar(3);
  // Exactly one day back, so the three stars belong to yesterday.
  data().SetSpinStarMakeTime(now - engine::kTicksPerDay);
  data().SetCash(0);
  Show(*spin_);
  EXPECT_EQ(data().SpinStar(), 0);
  EXPECT_EQ(engine::DayOfYear(data().SpinStarMakeTime()), engine::DayOfYear(platform_.Clock().NowLocalTicks()));
  EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Text("SpinPanel/StarRewardInfo"), "0");
  CollectStar();
  EXPECT_EQ(data().Cash(), 5000);
  EXPECT_EQ(Text("TopPanel/txtCash"), "5000");
  EXPECT_EQ(Stars(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Text("SpinPanel/StarRewardInfo"), "5000");
}

TEST_F(SpinStarTest, ThreeStarsADayGrant21000AndAFourthGrantsNothing) {
  data().SetCash(0);
  Show(*spin_);
  // The label shows the bonus just paid, not the sum; together they make 5000 + 7000 + 9000 =
  // 21000.
  const std::array<const char*, 3> info{"5000", "7000", "9000"};
  for (int k = 0; k < 3; ++k) {
    CollectStar();
    EXPECT_EQ(data().SpinStar(), k + 1);
    EXPECT_EQ(Text("SpinPanel/StarRewardInfo"), info[k]);
    EXPECT_TRUE(Stars()[k]);
  }
  EXPECT_EQ(data().Cash(), 21000);
  // Puts a picture in place first, so that finding it empty afterwards proves the fourth press
  // cleared it.
  spin_->rewardSprite->overridePicture = "coin_500";
  CollectStar();
  EXPECT_EQ(data().Cash(), 21000);
  EXPECT_EQ(data().SpinStar(), 3);
  EXPECT_EQ(Text("SpinPanel/PopRewardSubPanel/rewardText"), "The reward has been issued!");
  EXPECT_TRUE(spin_->rewardSprite->overridePicture.empty());
  EXPECT_TRUE(Active("SpinPanel/PopRewardSubPanel")) << "the scene shows why nothing came";
  EXPECT_EQ(Stars(), (std::vector<bool>{true, true, true}));
}

TEST_F(SpinStarTest, StarsStartAgainWhenTheCalendarDateDiffers) {
  using testsupport::LocalTicks;
  struct Case {
    const char* name;
    int64_t made, now;
    bool newDay;
  };
  // The rule is a different date, not a later one, so a clock put back also starts a new day. In
  // the leap year 2024, 30 December is day 365, the same number as 31 December 2023.
  const Case cases[] = {
      {"same date, earlier", LocalTicks(2024, 1, 20, 0, 0, 0), LocalTicks(2024, 1, 20, 23, 59, 59), false},
      {"a tick past midnight", LocalTicks(2024, 1, 20, 23, 59, 59, 9999999), LocalTicks(2024, 1, 21), true},
      // The day of the year alone would call these the same day.
      {"same date a year later", LocalTicks(2023, 1, 20, 23), LocalTicks(2024, 1, 20, 9), true},
      {"day 365 of two years", LocalTicks(2023, 12, 31, 12), LocalTicks(2024, 12, 30, 12), true},
      {"the clock put back a day", LocalTicks(2024, 1, 21, 8), LocalTicks(2024, 1, 20, 8), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hide(*spin_);
    platform_.Clock().Set(c.now);
    data().SetSpinStar(2);
    data().SetSpinStarMakeTime(c.made);
    Show(*spin_);
    EXPECT_EQ(data().SpinStar(), c.newDay ? 0 : 2);
    // A new day writes the current time, while on the same day the old stamp stays untouched. Two
    // stars kept from before show as 7000, the second bonus.
    EXPECT_EQ(data().StoredSpinStarMakeTime(), c.newDay ? c.now : c.made);
    EXPECT_EQ(Text("SpinPanel/StarRewardInfo"), c.newDay ? "0" : "7000");
  }
}

// The stamp was only ever written on a new day, so a save without one kept its stars for good.
TEST_F(SpinStarTest, AMissingOrUnreadableStampIsWrittenAtFirstShowingAndTheStarsComeBack) {
  struct Case {
    const char* name;
    const char* stored;  // null: absent
  };
  // The last entry has 20 digits, more than a signed 64-bit number can hold, so it fails by size
  // although it is all digits.
  const Case cases[] = {{"absent", nullptr}, {"not digits", "yesterday"}, {"past the calendar", "99999999999999999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hide(*spin_);
    engine::Engine& e = platform_.Engine();
    // Wipes the stamp written by the case before. It has to come before the star count and cash
    // are set, since it would remove those as well.
    e.Prefs().DeleteAll();
    if (c.stored) e.Prefs().SetString("SpinStarMakeTime", c.stored);
    const int64_t shown = testsupport::LocalTicks(2024, 3, 1, 18);
    platform_.Clock().Set(shown);
    data().SetSpinStar(3);  // a save stuck at three stars
    data().SetCash(0);
    Show(*spin_);
    EXPECT_EQ(data().StoredSpinStarMakeTime(), shown);
    EXPECT_EQ(data().SpinStar(), 3) << "today's count stands";
    // With the count kept at 3 this is a fourth star, so it pays nothing today.
    CollectStar();
    EXPECT_EQ(data().Cash(), 0);

    platform_.Clock().Set(testsupport::LocalTicks(2024, 3, 2, 8));
    Hide(*spin_);
    Show(*spin_);
    EXPECT_EQ(data().SpinStar(), 0);
    CollectStar();
    EXPECT_EQ(data().Cash(), 5000);
  }
}

TEST_F(SpinStarTest, APanelLeftOpenOverMidnightPaysTheNewDaysFirstStar) {
  platform_.Clock().Set(testsupport::LocalTicks(2024, 3, 1, 23, 59, 50));
  data().SetCash(0);
  Show(*spin_);
  for (int k = 0; k < 3; ++k) CollectStar();
  ASSERT_EQ(data().Cash(), 21000);
  // 23:59:50 plus 11 seconds is just after midnight. The panel is not shown again, so the new day
  // has to be noticed without an opening: 21000 + 5000 = 26000.
  platform_.RunFor(11);  // past midnight, the panel still open
  CollectStar();
  EXPECT_EQ(data().SpinStar(), 1);
  EXPECT_EQ(data().Cash(), 26000);
  EXPECT_EQ(Text("SpinPanel/StarRewardInfo"), "5000");
  EXPECT_EQ(Stars(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(Active("SpinPanel/PopRewardSubPanel")) << "a star was paid: not the issued window";
}

// Nothing is stored before the panel is shown, so this covers the defaults: a count of 0 and the
// label at "0".
TEST_F(SpinStarTest, AFreshStoreStartsWithNoStars) {
  Show(*spin_);
  EXPECT_EQ(data().SpinStar(), 0);
  EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Text("SpinPanel/StarRewardInfo"), "0");
}

}  // namespace
