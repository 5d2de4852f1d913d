// The level HUD: the UI root, touch tips, the coin tip, the enemy health bar, the zoom overlay
// and the ways to the pause and lost screens.
#include <gtest/gtest.h>

#include "game/level/zoom_ui.h"
#include "game/services/manager_sound.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "level_fixture.h"

namespace {

using leveltest::LevelTest;
using leveltest::RigOptions;

// True only when each tip is in the wanted state, so AllTips(r, false) means all are hidden, not
// merely that some are. A mix gives false for both values.
bool AllTips(const leveltest::Rig& r, bool shown) {
  for (auto& t : r.controller->TipCount)
    if (t->Object().ActiveSelf() != shown) return false;
  return true;
}

// The clip is already named at the start while playback waits: silent at 4.9 s, playing at 5.1 s,
// which brackets the five-second delay.
TEST_F(LevelTest, RootStartsTheHudAndTheMusicAfterFiveSeconds) {
  StartLevel();
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"LoadedMapScene"}));
  EXPECT_TRUE(Shown(rig.state));
  EXPECT_TRUE(Shown(rig.map));
  EXPECT_EQ(game::GamePanelManager::Instance.get(), rig.root);
  engine::AudioSource& music = *game::ManagerSound::Instance->BeiJingBoFangQi;
  EXPECT_EQ(music.clip, "GameBG");
  platform_.RunFor(4.9);
  EXPECT_FALSE(music.IsPlaying());
  platform_.RunFor(0.2);
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(LevelTest, TouchTipsShowOncePerDayOfTheMonth) {
  struct Start {
    int month, day;
    bool tips;
  };
  // The order of the rows matters: each start is judged against the day the row before it stored.
  // Row three stays without tips because 5 equals the stored 5 and the month is not compared.
  const Start starts[] = {
      {1, 5, true},   // first start that day
      {1, 5, false},  // same day again
      {2, 5, false},  // a month later, same day of the month
      {2, 6, true},
  };
  for (const Start& st : starts) {
    SCOPED_TRACE(std::to_string(st.month) + "-" + std::to_string(st.day));
    platform_.Clock().Set(testsupport::LocalTicks(2024, st.month, st.day, 9));
    StartLevel();
    // The new day is in the store a second before the tips appear, so the decision to show them
    // has to be taken at the start; reading the store again later would find the same day in the
    // first two rows.
    EXPECT_EQ(data().OpenTouchTipOnDay(), st.day);  // stored before the tips show
    // The checks fall at 0.9, 1.1, 15.9 and 16.1 s: the tips come up at 1 s and stay for 15 s.
    platform_.RunFor(0.9);
    EXPECT_TRUE(AllTips(rig, false));
    platform_.RunFor(0.2);
    EXPECT_TRUE(AllTips(rig, st.tips));
    platform_.RunFor(14.8);
    EXPECT_TRUE(AllTips(rig, st.tips));
    platform_.RunFor(0.2);
    EXPECT_TRUE(AllTips(rig, false));
  }
}

// The tips' timing has to run on game time and survive the controls being hidden. Half a second
// passes before the pause and 0.6 s after it, 1.1 s in all, so the tips are up; 15 s more makes
// 16.1 s, past their end.
TEST_F(LevelTest, TouchTipsStillEndWhenThePauseAdHidesTheControls) {
  platform_.Clock().Set(testsupport::LocalTicks(2024, 3, 9, 9));
  StartLevel();
  platform_.RunFor(0.5);
  rig.root->OnClickPause();  // the controls go away while the ad runs
  EXPECT_FALSE(Shown(rig.controller));
  platform_.RunFor(5);  // the ad and the pause screen: no game time passes
  ASSERT_TRUE(Shown(rig.controller));
  EXPECT_TRUE(AllTips(rig, false));
  rig.pause->OnResume();
  platform_.RunFor(0.6);
  EXPECT_TRUE(AllTips(rig, true));
  platform_.RunFor(15);
  EXPECT_TRUE(AllTips(rig, false));
  EXPECT_FALSE(rig.controller->TipsPending());
}

TEST_F(LevelTest, SecondCoinTipRestartsTheRiseFromTheStart) {
  StartLevel();
  engine::SceneObject& tip = rig.info->txtAddCoin->Object();
  const float startY = tip.local.position.y;
  rig.info->TipAddCoin(100);
  EXPECT_TRUE(tip.ActiveSelf());
  EXPECT_EQ(rig.info->txtAddCoin->text, "+100 Coin");
  platform_.RunFor(0.5);
  EXPECT_GT(tip.local.position.y, startY + 10);

  rig.info->TipAddCoin(50);
  EXPECT_EQ(rig.info->txtAddCoin->text, "+50 Coin");
  // No frame has run since the second call, so TipAddCoin itself must put the label back at its
  // starting height.
  EXPECT_FLOAT_EQ(tip.local.position.y, startY);
  platform_.RunFor(0.9);  // past the first tip's second
  EXPECT_TRUE(tip.ActiveSelf());
  // The second tip began at 0.5 s; this brings it to 1.1 s of its own time, past its one second.
  platform_.RunFor(0.2);
  EXPECT_FALSE(tip.ActiveSelf());
  EXPECT_FLOAT_EQ(tip.local.position.y, startY + 34 + 50);  // its height plus 50 above
}

// Five hits 0.2 s apart cover a full second, so a timer that was not restarted by each hit would
// hide the bar after the third. From the last hit the bar is seen at 0.4 s and gone at 0.55 s.
TEST_F(LevelTest, EnemyHealthBarHidesHalfASecondAfterTheLastHit) {
  StartLevel();
  engine::SceneObject& bar = rig.state->npcHP->Object();
  for (int i = 0; i < 5; ++i) {
    rig.state->UpdateNPCHP(30.f - i, 120.f);
    EXPECT_TRUE(bar.ActiveSelf()) << "hit " << i;
    platform_.RunFor(0.2);
    EXPECT_TRUE(bar.ActiveSelf()) << "after hit " << i;
  }
  // The last hit had i = 4, hence 30 - 4 = 26 of 120.
  EXPECT_FLOAT_EQ(rig.state->npcHP->Value(), 26.f / 120.f);
  platform_.RunFor(0.2);
  EXPECT_TRUE(bar.ActiveSelf());
  platform_.RunFor(0.15);
  EXPECT_FALSE(bar.ActiveSelf());
  EXPECT_FLOAT_EQ(bar.local.position.y, 300);  // the timer never moves it

  rig.state->UpdateNPCHP(5, 0);  // no maximum: an empty bar, not a broken one
  EXPECT_FLOAT_EQ(rig.state->npcHP->Value(), 0);
}

TEST_F(LevelTest, ZoomOverlayShowsOnlyWhileAScopedWeaponInHandIsZoomed) {
  // These stay null until StartLevel runs opt.extra, which fills them through the by-reference
  // capture; use them only after that call.
  kit::PlayerController* player = nullptr;
  kit::WeaponSet* set = nullptr;
  game::ZoomUI* zoom = nullptr;
  engine::SceneObject* overlay = nullptr;
  RigOptions opt;
  opt.extra = [&](engine::Scene& s, leveltest::Rig&) {
    kit::PlayerRig shooter = kit::BuildPlayerRig(s.CreateRoot("Shooter"), nullptr);
    player = shooter.player;
    player->readInput = false;
    set = shooter.weapons;
    set->readInput = false;
    kit::AddWeapon(*set, "Pistol").carried = true;
    kit::AddWeapon(*set, "Sniper", {.scoped = true}).carried = true;
    // Weapons are indexed in the order they were added: 0 is the pistol, 1 the scoped Sniper.
    set->firstWeapon = 1;
    engine::SceneObject& ui = s.CreateRoot("ZoomUI");
    overlay = &ui.CreateChild("ZoomUIObj");
    overlay->SetActive(false);
    // ZoomUI sits on the parent, so switching the overlay child off does not switch off the object
    // that has to bring it back.
    zoom = &ui.AddComponent<game::ZoomUI>();
    zoom->player = player;
    zoom->weaponSet = set;
    zoom->ZoomUIObj = overlay;
  };
  StartLevel(opt);
  platform_.RunFor(1);
  ASSERT_EQ(set->CurrentIndex(), 1);

  player->SetZoom(true);
  platform_.Frames(1);
  EXPECT_TRUE(overlay->ActiveSelf());

  // Taking the pistol out ends the zoom and the scope with it; zoomed with the pistol, no scope.
  set->StartSwitch(0);
  // Checked before any frame runs: StartSwitch ends the zoom at once, not when the new weapon is
  // up.
  EXPECT_FALSE(player->zoomed);
  platform_.RunFor(1);
  EXPECT_FALSE(overlay->ActiveSelf());
  player->SetZoom(true);
  platform_.Frames(2);
  EXPECT_FALSE(overlay->ActiveSelf());

  // Back to the rifle: it comes up unzoomed, and its zoom brings the scope.
  set->StartSwitch(1);
  platform_.RunFor(1);
  EXPECT_FALSE(player->zoomed);
  EXPECT_FALSE(overlay->ActiveSelf());
  player->SetZoom(true);
  platform_.Frames(1);
  EXPECT_TRUE(overlay->ActiveSelf());
  player->SetZoom(false);
  platform_.Frames(1);
  EXPECT_FALSE(overlay->ActiveSelf());
  EXPECT_FALSE(zoom->zoomed);
}

// Both states are set in turn, so the test holds whatever state the two controls start in, and it
// fails if either one is left behind.
TEST_F(LevelTest, SniperControlsShowAndHideTogether) {
  StartLevel();
  rig.controller->SetJuJiState(true);
  EXPECT_TRUE(rig.controller->JJBG->Object().ActiveSelf());
  EXPECT_TRUE(rig.controller->JJHDT->Object().ActiveSelf());
  rig.controller->SetJuJiState(false);
  EXPECT_FALSE(rig.controller->JJBG->Object().ActiveSelf());
  EXPECT_FALSE(rig.controller->JJHDT->Object().ActiveSelf());
}

TEST_F(LevelTest, RootPauseWaitsForTheAdWhileTheControllerPauseIsImmediate) {
  StartLevel();
  platform_.Frames(1);
  // The results of these two reads are dropped to clear what the start logged, so that the exact
  // lists below hold only what the pause adds.
  Sounds();
  EventNames();

  rig.root->OnClickPause();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NormalClick"}));
  EXPECT_FALSE(Shown(rig.controller));
  EXPECT_FALSE(Shown(rig.pause));
  platform_.RunFor(0.3);
  EXPECT_FALSE(Shown(rig.pause));  // the ad is still up
  platform_.RunFor(0.4);
  EXPECT_TRUE(Shown(rig.pause));
  EXPECT_TRUE(Shown(rig.controller));
  EXPECT_EQ(OpenedPanels(), (std::vector<std::string>{"Pause"}));

  rig.pause->OnResume();
  EXPECT_FALSE(Shown(rig.pause));
  Sounds();
  // No time passes between this click and the checks: this route has no ad and never hides the
  // controls, unlike OnClickPause on the root.
  rig.controller->OnPauseClick();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NormalClick"}));
  EXPECT_TRUE(Shown(rig.pause));
  EXPECT_TRUE(Shown(rig.controller));
  EXPECT_EQ(OpenedPanels(), (std::vector<std::string>{"Pause"}));  // logged at every showing
}

TEST_F(LevelTest, PlayerDeathShowsTheLostScreenAfterTheAd) {
  for (bool adReady : {true, false}) {
    SCOPED_TRACE(adReady ? "ad ready" : "no ad");
    platform_.Ads().SetDefaultReadiness(adReady);
    StartLevel();
    platform_.Frames(1);
    EventNames();
    // Despite its name, this call leads to the lost screen. With no ad ready the screen is up
    // before the call returns; with one it has to wait, and 0.7 s is enough for the ad to close.
    rig.state->SuccessEvent();
    EXPECT_EQ(Shown(rig.lose), !adReady);
    platform_.RunFor(0.7);
    EXPECT_TRUE(Shown(rig.lose));
    EXPECT_FALSE(rig.touch->ActiveSelf());
    // Either route logs the screen exactly once.
    EXPECT_EQ(OpenedPanels(), (std::vector<std::string>{"Lose"}));
  }
}

}  // namespace
