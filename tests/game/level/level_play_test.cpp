// Playing "Map" as built: the pause and the ads stop the level, the result screens lock the
// pause, the items bought in the menu work, the settings reach the view, and the HUD follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/level/controller_panel.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/mission_state_panel.h"
#include "game/level/player_items.h"
#include "game/level/result_panels.h"
#include "game/level/touch_controls.h"
#include "game/services/manager_ads.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "support/test_platform.h"
#include "window/render_layout.h"

namespace {

// Loads the real "Map" scene and reaches its objects through short accessors. These look the
// object up on each call, so they stay right when a test starts the level again in a loop.
// Player(), Weapons(), Root() and State() dereference without a check, so StartMap must come
// first; data() is used before it to prepare the save.
class LevelPlayTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override { scenes::RegisterScenes(engine()); }
  // Values the level takes from the save, such as maximum health and sensitivity, must be stored
  // before this call, because they are read as the level starts.
  void StartMap() {
    engine().StartScene("Map");
    platform_.Frames(1);
  }
  game::DataManager& data() { return game::DataManager::Instance(); }
  kit::PlayerController& Player() { return *kit::FindPlayer(engine()); }
  kit::WeaponSet& Weapons() { return *kit::FindWeaponSet(engine()); }
  game::GamePanelManager& Root() { return *game::GamePanelManager::Instance; }
  game::MissionStatePanel& State() { return *Root().MissionStatePanel; }
  // Looks at the whole parent chain, so an active panel under a hidden parent counts as not shown.
  // A name absent from the scene gives false too, so a negative check depends on the name being
  // spelled right.
  bool Shown(const char* name) {
    engine::SceneObject* o = engine().ActiveScene()->Find(name);
    return o && o->ActiveInHierarchy();
  }
  std::string Text(const engine::Ref<engine::TextLabel>& l) { return l ? l->text : "<none>"; }

  // Where everything that moves or can be hurt stands.
  struct World {
    glm::vec3 player;
    float hp;
    std::vector<glm::vec3> enemies;
    std::vector<float> enemyHp;
    // Floats are compared exactly, on purpose for a frozen world: the smallest drift counts as
    // movement. The vectors also compare by length, so a monster that spawns or vanishes breaks
    // equality as well.
    bool operator==(const World&) const = default;
  };
  // Copies values rather than keeping pointers, so a snapshot stays as it was while the game runs
  // on. Two snapshots match only if ListEnemies gives the monsters in the same order both times.
  World Look() {
    World w{Player().Position(), Player().hitPoints, {}, {}};
    for (const kit::EnemyState& e : kit::ListEnemies(engine())) {
      w.enemies.push_back(e.position);
      w.enemyHp.push_back(e.hitPoints);
    }
    return w;
  }
  // Runs through the level's count until monsters are out.
  void UntilMonsters() { platform_.RunFor(game::LevelManager::kCountSeconds + 2.5); }
  // Runs until monsters are out, then stands the player next to the oldest, in its reach.
  void StandByAMonster() {
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on with
    // the failure recorded.
    UntilMonsters();
    auto live = kit::LiveEnemies(engine());
    ASSERT_FALSE(live.empty());
    // The move comes before the aim, since the direction to the monster's centre depends on where
    // the player stands.
    Player().SetPosition(live.front()->Object().WorldPosition() + glm::vec3(1.0f, 0, 0));
    Player().SetAim(live.front()->Centre());
  }
};

// ---- pause and ads ----

struct PauseCase {
  const char* name;
  bool throughRoot;  // the root's button (an ad first) or the touch layer's (at once)
};

class PauseFreezeTest : public LevelPlayTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseFreezeTest, NothingMovesOrHurtsUnderThePauseScreenAndResumeGoesOn) {
  // The 3 seconds matter to the root button, which shows an ad first. The 8 seconds run below then
  // cover the whole ad and about 5 seconds of the pause screen behind it; the touch layer's button
  // spends all 8 under the pause screen.
  platform_.Ads().SetDuration(3);
  StartMap();
  StandByAMonster();
  if (GetParam().throughRoot)
    Root().OnClickPause();
  else
    Root().ControllerPanel->OnPauseClick();
  // Taken right after the click with no frame in between, so the click itself has to stop the
  // world. If play went on for even one frame before the ad or the panel took hold, the
  // comparisons below would fail.
  const World before = Look();
  const double gameTime = engine().Time().time;
  const int grenades = data().ZhaDan();
  // A held walking key would show up as a changed player position if input still got through.
  engine().GetInput().SetHeld(engine::Key::W, true);
  platform_.RunFor(8);  // the ad, then the pause screen
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(Look(), before);
  EXPECT_EQ(engine().Time().time, gameTime);
  EXPECT_EQ(engine().Time().ScaleInForce(), 0.f);
  // The player is as still as the monsters.
  EXPECT_EQ(Weapons().Fire().outcome, kit::ShotOutcome::kFrozen);
  EXPECT_FALSE(Weapons().ThrowGrenade());
  EXPECT_EQ(data().ZhaDan(), grenades);
  // Released before resuming, so the player does not walk out of the monster's reach and the hit
  // expected at the end can land.
  engine().GetInput().SetHeld(engine::Key::W, false);

  Root().PausePanel->OnResume();
  EXPECT_EQ(engine().Time().timeScale, 1.f);
  platform_.RunFor(2);
  EXPECT_LT(Player().hitPoints, before.hp);  // the monster hits again
}

// The generator turns the case's name into the test's suffix; GoogleTest needs these to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, PauseFreezeTest,
                         ::testing::Values(PauseCase{"TouchLayer", false}, PauseCase{"Root", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelPlayTest, ThePauseScreensButtonsWorkFrozenAndLeaveAtFullSpeed) {
  // A pointer to member function lets one loop drive both buttons and pair each with the scene it
  // must lead to.
  struct Exit {
    void (game::PausePanel::*handler)();
    const char* scene;
  };
  for (const Exit& x : {Exit{&game::PausePanel::OnReStart, "Map"}, Exit{&game::PausePanel::OnMenuClick, "Menu"}}) {
    SCOPED_TRACE(x.scene);
    StartMap();
    Root().ControllerPanel->OnPauseClick();
    platform_.Frames(2);
    // Proves that time really was stopped before the button is used; otherwise the check for a
    // scale of 1 in the next scene would show nothing.
    ASSERT_EQ(engine().Time().timeScale, 0.f);
    (Root().PausePanel.get()->*x.handler)();
    platform_.Frames(2);
    EXPECT_EQ(engine().ActiveScene()->Name(), x.scene);
    EXPECT_EQ(engine().Time().timeScale, 1.f);
  }
}

TEST_F(LevelPlayTest, AnAdCoveringTheLevelStopsItWithoutTouchingTheTimeScale) {
  platform_.Ads().SetDuration(5);
  StartMap();
  StandByAMonster();
  // The win path's ad: the last kill's interstitial, here asked for directly.
  game::ManagerAds::Instance->ShowInterstitial({});
  const World before = Look();
  // Half a second short of the 5 second ad, so the level is still covered here. The extra second
  // further down takes the total to 5.5 and past its end.
  platform_.RunFor(4.5);
  EXPECT_EQ(Look(), before);
  // The two values differ on purpose: timeScale is what the pause sets to 0, while ScaleInForce is
  // what play runs at. An ad brings the second to 0 and leaves the first alone, so nothing has to
  // be restored when it ends.
  EXPECT_EQ(engine().Time().timeScale, 1.f);
  EXPECT_EQ(engine().Time().ScaleInForce(), 0.f);
  platform_.RunFor(1);
  EXPECT_EQ(engine().Time().ScaleInForce(), 1.f);
  platform_.RunFor(2);
  EXPECT_LT(Player().hitPoints, before.hp);
}

struct ResultCase {
  const char* name;
  bool win;
};

class ResultLockTest : public LevelPlayTest, public ::testing::WithParamInterface<ResultCase> {};

// Reaches a result by either route, then presses both pause buttons and checks that they leave no
// panel, sound, logged event or stopped time behind.
TEST_P(ResultLockTest, NeitherPauseButtonDoesAnythingOnceAResultIsAskedFor) {
  StartMap();
  if (GetParam().win) {
    platform_.RunFor(2.5);
    game::LevelManager& level = *game::LevelManager::Instance;
    // Leaves the count one short, so the single MonsterDie call below is the last kill and starts
    // the win without fighting through the level.
    level.DeadEnemyNum = level.TotalEnemyNum - 1;
    level.MonsterDie(false);
    platform_.RunFor(2.1);  // the completion delay: the win screen is asked for
  } else {
    kit::KillPlayer(engine());
  }
  ASSERT_TRUE(Root().ResultRequested());
  // Empties the recorded sounds and events, so that what the checks below find can come only from
  // after this point and not from the kill or the result itself.
  platform_.Audio().TakeOneShots();
  platform_.Analytics().TakeRecent();
  Root().OnClickPause();
  Root().ControllerPanel->OnPauseClick();
  platform_.RunFor(1);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_TRUE(Shown(GetParam().win ? "MissionWinPanel" : "MissionLosePanel"));
  EXPECT_TRUE(platform_.Audio().TakeOneShots().empty());  // not even the click
  for (auto& e : platform_.Analytics().TakeRecent()) EXPECT_NE(e.name, "TanChuGuangGao");
  EXPECT_EQ(engine().Time().ScaleInForce(), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Results, ResultLockTest,
                         ::testing::Values(ResultCase{"Won", true}, ResultCase{"Lost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause sets the time scale to 0, so a loss during it has to undo that as well as hide the
// panel; otherwise the lose screen would sit over a stopped level.
TEST_F(LevelPlayTest, ALostLevelWhilePausedTakesThePauseScreenAway) {
  StartMap();
  Root().ControllerPanel->OnPauseClick();
  kit::KillPlayer(engine());
  platform_.RunFor(1);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_TRUE(Shown("MissionLosePanel"));
  EXPECT_EQ(engine().Time().ScaleInForce(), 1.f);
}

TEST_F(LevelPlayTest, DyingInTheCompletionDelayLosesTheLevel) {
  // With no ad ready, none can stop the clock, so the 1 and 2 seconds below pass in full as play
  // time.
  platform_.Ads().SetDefaultReadiness(false);
  StartMap();
  game::LevelManager& level = *game::LevelManager::Instance;
  level.DeadEnemyNum = level.TotalEnemyNum - 1;
  level.MonsterDie(false);
  // Stops inside the completion delay, which the winning tests wait out with 2.1 seconds. The 2
  // seconds after the death then go beyond the moment the win would have come.
  platform_.RunFor(1);
  kit::KillPlayer(engine());
  platform_.RunFor(2);
  EXPECT_TRUE(Shown("MissionLosePanel"));
  EXPECT_FALSE(Shown("MissionWinPanel"));
  // The cancelled win must leave no trace in the save: the next level stays locked and the one
  // played gets no stars.
  EXPECT_TRUE(data().GetLastSelectSceneLevelLockState(1));
  EXPECT_EQ(data().GetLastSelectSceneLevelStarCount(0), 0);
}

// ---- items from the save ----

TEST_F(LevelPlayTest, GrenadesAreTheStoredBombsAndEachThrowIsStoredAtOnce) {
  data().SetZhaDan(2);
  StartMap();
  EXPECT_EQ(Weapons().Grenades(), 2);
  EXPECT_TRUE(Weapons().ThrowGrenade());
  EXPECT_EQ(data().ZhaDan(), 1);  // before the blast, before any frame
  // The key press is only queued until a frame reads it, unlike the direct call above, so the
  // frame is needed before the count can drop from 1 to 0.
  engine().GetInput().PressKey(engine::Key::G);
  platform_.Frames(1);
  EXPECT_EQ(data().ZhaDan(), 0);
  EXPECT_EQ(Weapons().Grenades(), 0);
  // Throwing with none left is refused, and the stored count stays at 0 rather than going to -1.
  EXPECT_FALSE(Weapons().ThrowGrenade());
  EXPECT_EQ(data().ZhaDan(), 0);
  // A restart brings none back.
  engine().ReloadActiveScene();
  platform_.Frames(2);
  EXPECT_EQ(Weapons().Grenades(), 0);
}

TEST_F(LevelPlayTest, MedicalKitHealsUpToTheMaximumAndIsSpentOnlyWhenItHeals) {
  struct Case {
    const char* name;
    int maxHp;
    float hp;
    int kits;
    enum { Button, Key, Pad } by;  // the on-screen button, H, or the pad's medkit button
    float hpAfter;
    int kitsAfter;
  };
  // A kit adds 50 and stops at maxHp: 70 of 100 becomes 100 instead of 120, while 90 of 150
  // becomes 140. At full health the kit is kept, so 3 stays 3, and with none left neither number
  // changes.
  const Case cases[] = {
      {"heals 50", 100, 30, 3, Case::Button, 80, 2},
      {"up to the maximum", 100, 70, 3, Case::Key, 100, 2},
      {"a higher maximum", 150, 90, 1, Case::Button, 140, 0},
      {"at full health", 100, 100, 3, Case::Button, 100, 3},
      {"none left", 100, 30, 0, Case::Key, 30, 0},
      {"by the pad, which presses no key", 100, 30, 3, Case::Pad, 80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data().SetCurrMaxHP(c.maxHp);
    data().SetYiLiaoXiang(c.kits);
    StartMap();
    // Set after the start, because starting the level fills health to the maximum and would
    // overwrite it.
    Player().hitPoints = c.hp;
    engine::Input& in = engine().GetInput();
    switch (c.by) {
      case Case::Button: Root().ControllerPanel->OnYiLiaoXiangClick(); break;
      case Case::Key: in.PressKey(engine::Key::H); break;
      case Case::Pad: in.SetPadHeld(engine::PadButton::RightShoulder, true); break;
    }
    // The key and the pad take effect when a frame reads them, and the HUD texts checked below
    // need that frame too.
    platform_.Frames(1);
    // Held state lasts until it is cleared, so the pad button is let go here and cannot act in a
    // later frame.
    in.SetPadHeld(engine::PadButton::RightShoulder, false);
    EXPECT_FLOAT_EQ(Player().hitPoints, c.hpAfter);
    EXPECT_EQ(data().YiLiaoXiang(), c.kitsAfter);
    EXPECT_EQ(Text(State().MedkitText), std::to_string(c.kitsAfter));
    EXPECT_EQ(Text(State().HpText), std::to_string(static_cast<int>(c.hpAfter)));
  }
}

TEST_F(LevelPlayTest, MedicalKitDoesNothingForTheDeadOrUnderThePause) {
  data().SetYiLiaoXiang(2);
  StartMap();
  // Well below the maximum, so a refused kit below is down to the pause or the death and not to
  // full health.
  Player().hitPoints = 40;
  Root().ControllerPanel->OnPauseClick();
  engine().GetInput().PressKey(engine::Key::H);
  platform_.Frames(1);
  EXPECT_FLOAT_EQ(Player().hitPoints, 40);
  Root().PausePanel->OnResume();
  kit::KillPlayer(engine());
  Root().ControllerPanel->OnYiLiaoXiangClick();
  EXPECT_FLOAT_EQ(Player().hitPoints, 0);
  // Neither refused attempt may cost a kit, so both of the stored 2 remain.
  EXPECT_EQ(data().YiLiaoXiang(), 2);
}

TEST_F(LevelPlayTest, MaximumHealthIsTheStoredOneHeldToItsLimit) {
  struct Case {
    int stored;  // -1: absent
    float expected;
  };
  // The absent case has to come first, because a stored value stays in the save for the passes
  // after it. The stored number is held between 1 and 150: 500 gives 150, and 0 gives 1, so the
  // player never starts dead.
  for (const Case& c : {Case{-1, 100}, Case{120, 120}, Case{150, 150}, Case{500, 150}, Case{0, 1}}) {
    SCOPED_TRACE(c.stored);
    if (c.stored >= 0) data().SetCurrMaxHP(c.stored);
    StartMap();
    EXPECT_FLOAT_EQ(Player().maxHitPoints, c.expected);
    EXPECT_FLOAT_EQ(Player().hitPoints, c.expected);
  }
}

// ---- settings ----

TEST_F(LevelPlayTest, LookSpeedFollowsTheSensitivityReadAtLevelStart) {
  struct Case {
    float sensitivity;  // < 0: absent
    float degrees;      // for 10 degrees of mouse look
  };
  // The turn grows in proportion to the sensitivity, with 0.29 giving one degree per degree of
  // look: 0.58 / 0.29 * 10 = 20 and 0.145 / 0.29 * 10 = 5. An absent setting acts like 0.29, and
  // is tried first because later passes store a value.
  for (const Case& c : {Case{-1, 10}, Case{0.29f, 10}, Case{0.58f, 20}, Case{0.145f, 5}}) {
    SCOPED_TRACE(c.sensitivity);
    if (c.sensitivity >= 0) data().SetSensitivity(c.sensitivity);
    // Without smoothing the whole turn lands in one frame, which is what the check after a single
    // frame relies on.
    data().SetSmoothSpeed(0);
    StartMap();
    const float yaw = Player().Yaw();
    data().SetSensitivity(1);  // read at the start only
    engine().GetInput().AddLook({10, 0});
    platform_.Frames(1);
    EXPECT_NEAR(Player().Yaw() - yaw, c.degrees, 1e-3);
  }
}

TEST_F(LevelPlayTest, DraggingTheTouchLookAreaTurnsTheViewAtTheSameSensitivity) {
  data().SetSensitivity(0.58f);
  data().SetSmoothSpeed(0);
  StartMap();
  engine::SceneObject& area = *engine().ActiveScene()->Find("TouchLookArea");
  const float yaw = Player().Yaw();
  // The second pair is the drag's movement and the first its position; the turn comes from the
  // movement of 50.
  engine().GetInput().QueuePointer(area, {engine::PointerEventType::Drag, {300, 0}, {50, 0}});
  platform_.Frames(2);  // the drag, then the frame that turns
  // Each unit dragged counts as 0.2 degrees of look, and a sensitivity of 0.58 doubles it: 50 *
  // 0.2 * 2 = 20 degrees.
  EXPECT_NEAR(Player().Yaw() - yaw, 50 * 0.2f * 2, 1e-3);
}

TEST_F(LevelPlayTest, SmoothingSpreadsTheTurnOverTimeAndArrivesAtTheSameHeading) {
  for (float smooth : {0.f, 0.35f, 1.f}) {
    SCOPED_TRACE(smooth);
    data().SetSmoothSpeed(smooth);
    StartMap();
    const float yaw = Player().Yaw();
    // Look input is given once, so with smoothing on, the part of the 30 degrees not turned in the
    // first frame must be carried over to later ones. Stronger smoothing leaves more for later:
    // under 10 degrees at once for 0.35, under 3 for 1.
    engine().GetInput().AddLook({30, 0});
    platform_.Frames(1);
    const float first = Player().Yaw() - yaw;
    if (smooth == 0)
      EXPECT_NEAR(first, 30, 1e-3);
    else
      EXPECT_LT(first, smooth == 1 ? 3.f : 10.f);
    platform_.RunFor(3);
    EXPECT_NEAR(Player().Yaw() - yaw, 30, 1e-2);
  }
}

TEST_F(LevelPlayTest, FollowControlBringsThePadUnderTheFingerOnTheLeftHalf) {
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow);
    data().SetFollowControl(follow);
    StartMap();
    engine::SceneObject& area = *engine().ActiveScene()->Find("MovePadArea");
    engine::SceneObject& pad = *engine().ActiveScene()->Find("MovePad");
    // Measured before any touch, as the place the pad must return to when the finger lifts.
    const glm::vec2 home = engine::RectOnScreen(pad).center;
    const glm::vec3 start = Player().Position();
    // Runs a frame after each event, so the press, the start of the drag and its moves are handled
    // one at a time, as with a real finger.
    auto send = [&](engine::PointerEventType t, glm::vec2 p) {
      engine().GetInput().QueuePointer(area, {t, p, {}});
      platform_.Frames(1);
    };
    using T = engine::PointerEventType;
    const glm::vec2 touch{-250, 0};
    send(T::Down, touch);
    send(T::BeginDrag, touch);
    EXPECT_EQ(engine::RectOnScreen(pad).center, follow ? touch : home);
    // The finger slides up 4 units a frame, reaching 120 after 30 frames. With following on, the
    // pad sits under the first touch and this pushes it forward; with it off, the finger is away
    // from the pad and the player must not move at all.
    for (int i = 1; i <= 30; ++i) send(T::Drag, touch + glm::vec2(0, 4.f * static_cast<float>(i)));
    const float walked = glm::length(Player().Position() - start);
    send(T::EndDrag, touch + glm::vec2(0, 120));
    send(T::Up, touch + glm::vec2(0, 120));
    if (follow)
      EXPECT_GT(walked, 0.8f);
    else
      EXPECT_EQ(walked, 0.f);
    EXPECT_EQ(engine::RectOnScreen(pad).center, home);
    // The pad's push must be cleared on release, or the player would keep walking with no finger
    // down.
    EXPECT_EQ(Player().padMove, glm::vec2(0));
  }
}

// ---- HUD ----

// Health beyond what the HUD's number can hold, or not a number, shows as a number, never garbage.
TEST_F(LevelPlayTest, HealthOutOfRangeShowsASaneNumber) {
  StartMap();
  platform_.RunFor(1);
  // 999999986991104 is 1e15 as a float, since floats of that size lie 67108864 apart. Huge and
  // infinite health both show it, while a negative value or NaN shows 0.
  const struct {
    float hp;
    const char* shown;
  } cases[] = {{1e30f, "999999986991104"}, {std::numeric_limits<float>::infinity(), "999999986991104"},
               {std::numeric_limits<float>::quiet_NaN(), "0"}, {-5.f, "0"}};
  for (const auto& c : cases) {
    Player().hitPoints = c.hp;
    platform_.Frames(1);
    EXPECT_EQ(Text(State().HpText), c.shown) << c.hp;
  }
}

TEST_F(LevelPlayTest, VitalsChangeOnTheFrameTheValuesDo) {
  data().SetZhaDan(4);
  data().SetYiLiaoXiang(3);
  StartMap();
  platform_.RunFor(1);
  // A reference to the live weapon, so the ammunition text expected after the shot is built from
  // the new counts, not from these.
  const kit::Weapon& gun = *Weapons().Current();
  EXPECT_EQ(Text(State().HpText), "100");
  EXPECT_EQ(Text(State().AmmoText), std::to_string(gun.ammo) + " / " + std::to_string(gun.reserve));
  EXPECT_EQ(Text(State().GrenadeText), "4");
  EXPECT_EQ(Text(State().MedkitText), "3");
  const float full = State().HpBar->sizeDelta.x;  // the scene's width
  // The bar's position is its centre, so its left end is the position less half the width. This is
  // kept to show later that the bar shrinks from the right alone.
  const float left = State().HpBar->Object().local.position.x - full / 2;
  ASSERT_GT(full, 0);

  Player().TakeDamage(7.5f);
  Weapons().Fire();
  Weapons().ThrowGrenade();
  platform_.Frames(1);
  // 100 - 7.5 leaves 92.5, shown as 93, while the bar uses the exact share, 0.925 of its full
  // width.
  EXPECT_EQ(Text(State().HpText), "93");  // rounded up
  EXPECT_EQ(Text(State().AmmoText), std::to_string(gun.ammo) + " / " + std::to_string(gun.reserve));
  EXPECT_EQ(Text(State().GrenadeText), "3");
  EXPECT_NEAR(State().HpBar->sizeDelta.x, full * 0.925f, 1e-3);
  // The bar shrinks towards its left end.
  EXPECT_NEAR(State().HpBar->Object().local.position.x - State().HpBar->sizeDelta.x / 2, left, 1e-3);
}

TEST_F(LevelPlayTest, MarksOverTheView) {
  StartMap();
  UntilMonsters();
  EXPECT_TRUE(State().Crosshair->ActiveSelf());
  EXPECT_FALSE(State().HitMark->ActiveSelf());
  EXPECT_FALSE(State().EdgeFlash->ActiveSelf());

  // A hit on the player flashes the edge for a moment.
  Player().TakeDamage(5);
  EXPECT_TRUE(State().EdgeFlash->ActiveSelf());
  platform_.RunFor(0.5);
  EXPECT_FALSE(State().EdgeFlash->ActiveSelf());

  // A hit on a monster marks the crosshair; a miss does not.
  auto live = kit::LiveEnemies(engine());
  ASSERT_FALSE(live.empty());
  // Puts the monster at a known place near the player, and the view is then turned so that the
  // first shot misses it.
  live.front()->Object().local.position = Player().Position() + glm::vec3(0, 0, 5);
  Player().SetYawPitch(180, 0);
  platform_.RunFor(0.3);
  // Makes sure a shot really went off, so the absent mark below is due to the miss and not to a
  // weapon that refused to fire.
  ASSERT_EQ(Weapons().Fire().outcome, kit::ShotOutcome::kFired);
  EXPECT_FALSE(State().HitMark->ActiveSelf());
  platform_.RunFor(0.3);
  // The centre is read again, because the monster may have moved during the wait.
  Player().SetAim(live.front()->Centre());
  ASSERT_NE(Weapons().Fire().ray.enemy, nullptr);
  EXPECT_TRUE(State().HitMark->ActiveSelf());
  platform_.RunFor(0.3);
  EXPECT_FALSE(State().HitMark->ActiveSelf());

  // The crosshair stays on a zoom without a scope, and goes under the scope.
  Player().SetZoom(true);
  platform_.Frames(1);
  EXPECT_TRUE(State().Crosshair->ActiveSelf());
  // The index of the first scoped weapon in the catalogue, which is what StartSwitch takes. If
  // none were scoped it would equal the number of weapons, one past the last valid index.
  const int scoped = static_cast<int>(std::find_if(game::Catalogue::Current().weapons.begin(),
                                                   game::Catalogue::Current().weapons.end(),
                                                   [](const game::WeaponData& w) { return w.settings.scoped; }) -
                                      game::Catalogue::Current().weapons.begin());
  ASSERT_TRUE(Weapons().StartSwitch(scoped));
  // Gives the switch time to finish before zooming again, so that the zoom applies to the scoped
  // weapon.
  platform_.RunFor(0.6);
  Player().SetZoom(true);
  platform_.Frames(1);
  EXPECT_FALSE(State().Crosshair->ActiveSelf());
}

// The pause or an ad stops play: the marks of its last moment go rather than stand frozen over
// the screen, and going on does not bring them back.
TEST_F(LevelPlayTest, TheMarksGoUnderThePauseAndAnAd) {
  struct Case {
    const char* name;
    bool pause;  // the pause screen, else an ad over the level
  };
  for (const Case& c : {Case{"pause", true}, Case{"ad", false}}) {
    SCOPED_TRACE(c.name);
    platform_.Ads().SetDuration(1);
    StartMap();
    platform_.RunFor(2.5);
    Player().TakeDamage(5);
    // Asked for directly, so both marks are up together without having to hit a monster.
    State().ShowHitMark();
    ASSERT_TRUE(State().EdgeFlash->ActiveSelf());
    ASSERT_TRUE(State().HitMark->ActiveSelf());
    if (c.pause)
      Root().ControllerPanel->OnPauseClick();
    else
      game::ManagerAds::Instance->ShowInterstitial({});
    platform_.Frames(1);
    ASSERT_TRUE(engine().Time().Frozen());
    EXPECT_FALSE(State().EdgeFlash->ActiveSelf());
    EXPECT_FALSE(State().HitMark->ActiveSelf());
    // Going on: right after the pause, or as the ad ends.
    if (c.pause) {
      Root().PausePanel->OnResume();
      platform_.Frames(1);
    } else {
      // Steps one frame at a time and stops at the first one that is not frozen, so the marks are
      // checked before their own short timers could have hidden them. The limit of 120 frames
      // keeps an ad that never ends from hanging the test.
      for (int i = 0; i < 120 && engine().Time().Frozen(); ++i) platform_.Frames(1);
    }
    ASSERT_FALSE(engine().Time().Frozen());
    EXPECT_FALSE(State().EdgeFlash->ActiveSelf());
    EXPECT_FALSE(State().HitMark->ActiveSelf());
  }
}

// The "Touch controls" setting: Auto follows the last input, On and Off hold whatever it was.
TEST(TouchLayerShown, TheSettingAndTheLastInputDecide) {
  using Mode = game::DataManager::TouchControlsMode;
  using engine::InputKind;
  struct Case {
    Mode mode;
    InputKind last;
    bool shown;
  };
  // Auto gives a different answer for the two inputs, while On and Off give the same one for both.
  const Case cases[] = {{Mode::Auto, InputKind::Touch, true}, {Mode::Auto, InputKind::Desktop, false},
                        {Mode::On, InputKind::Touch, true},   {Mode::On, InputKind::Desktop, true},
                        {Mode::Off, InputKind::Touch, false}, {Mode::Off, InputKind::Desktop, false}};
  for (const Case& c : cases)
    EXPECT_EQ(game::TouchLayerShown::ShowsFor(c.mode, c.last), c.shown)
        << static_cast<int>(c.mode) << " " << static_cast<int>(c.last);
}

// A touch shows the layer before the touch reaches it (its first tap finds the controls); a
// change of the setting in the level shows at the next frame.
TEST_F(LevelPlayTest, TheTouchLayerShowsAtTheTouchAndAtOnceAfterTheSetting) {
  StartMap();
  platform_.RunFor(0.5);
  engine::SceneObject& fire = *engine().ActiveScene()->Find("OnFireClick");
  EXPECT_FALSE(engine::ShownOnScreen(fire));
  engine().GetInput().NoteKind(engine::InputKind::Touch);
  EXPECT_TRUE(engine::ShownOnScreen(fire));  // no frame ran
  data().SetTouchControls(game::DataManager::TouchControlsMode::Off);
  platform_.Frames(1);
  EXPECT_FALSE(engine::ShownOnScreen(fire));
  data().SetTouchControls(game::DataManager::TouchControlsMode::On);
  // Desktop input would hide the layer under Auto, so seeing it after this shows that the setting
  // wins over the input.
  engine().GetInput().NoteKind(engine::InputKind::Desktop);
  platform_.Frames(1);
  EXPECT_TRUE(engine::ShownOnScreen(fire));
  EXPECT_EQ(data().Get(game::save::kTouchControls), 1);  // stored as the setting's number
}

// The first start of the day shows the touch tips, each on its own dark plate: a plate over a
// word or a button of the HUD hides it (the medical-kit count went unread under one).
TEST_F(LevelPlayTest, TheTouchTipsCoverNoWordOrButtonOfTheHud) {
  data().SetTouchControls(game::DataManager::TouchControlsMode::On);
  StartMap();
  platform_.RunFor(1.2);
  struct Box {
    std::string name;
    glm::vec2 min, max;
  };
  std::vector<Box> tips, others;
  // Sorts what is on screen into tips and everything else. Objects that are neither a button nor a
  // label with text are skipped, since covering them hides nothing the player reads or presses.
  window::WalkShown(engine(), [&](engine::SceneObject& o) {
    const auto* label = o.GetComponent<engine::TextLabel>();
    const bool word = label && !label->text.empty();
    if (!word && !o.GetComponent<engine::Button>()) return;
    const window::WidgetBox box = window::BoxOf(o);
    (o.name.rfind("TipCount-", 0) == 0 ? tips : others).push_back({o.name, box.BoundsMin(), box.BoundsMax()});
  });
  // Guards the loops below, which would pass without checking anything if no tip were shown.
  ASSERT_EQ(tips.size(), 3u);
  for (const Box& t : tips)
    for (const Box& o : others) {
      // Two boxes are apart when one ends before the other begins on either axis. Edges that
      // merely touch count as apart, because the comparisons allow equality.
      const bool apart = t.max.x <= o.min.x || o.max.x <= t.min.x || t.max.y <= o.min.y || o.max.y <= t.min.y;
      EXPECT_TRUE(apart) << t.name << " covers " << o.name;
    }
}

// ---- stars ----

TEST(StarsForHealth, ThirdsOfTheMaximum) {
  struct Case {
    float hp, max;
    int stars;
  };
  // Two thirds or more of the maximum earns three stars, so 100 of 150 just makes it and 99 does
  // not. One third separates two from one: 34 of 100 gives 2, 33 gives 1. The result never falls
  // below 1, even at 0 health or with a maximum of 0.
  const Case cases[] = {{100, 100, 3}, {67, 100, 3}, {66, 100, 2}, {100, 150, 3}, {99, 150, 2},
                        {34, 100, 2},  {33, 100, 1}, {1, 100, 1},  {0, 100, 1},   {5, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(game::StarsForHealth(c.hp, c.max), c.stars) << c.hp << " of " << c.max;
}

TEST_F(LevelPlayTest, AWinKeepsTheBestStarsAndTheWinScreenShowsThisWinsStars) {
  struct Case {
    int stored;
    float hp;
    int earned, kept;
  };
  // The save keeps the larger of the old and new counts, while the screen shows the new one. With
  // 3 stored, a win at 20 health earns 1 and leaves 3 in the save; with 1 stored, a win at 50
  // earns 2 and replaces it.
  for (const Case& c : {Case{0, 100, 3, 3}, Case{3, 20, 1, 3}, Case{1, 50, 2, 2}}) {
    SCOPED_TRACE(c.stored);
    data().SetLastSelectSceneLastSelectLevel(4);
    data().SetLastSelectSceneLevelStarCount(4, c.stored);
    platform_.Ads().SetDefaultReadiness(false);
    StartMap();
    Player().hitPoints = c.hp;
    game::LevelManager& level = *game::LevelManager::Instance;
    level.DeadEnemyNum = level.TotalEnemyNum - 1;
    level.MonsterDie(false);
    platform_.RunFor(2.1);
    ASSERT_TRUE(Shown("MissionWinPanel"));
    EXPECT_EQ(level.StarsEarned(), c.earned);
    EXPECT_EQ(data().GetLastSelectSceneLevelStarCount(4), c.kept);
    const auto& stars = Root().MissionWinPanel->StarList;
    ASSERT_EQ(stars.size(), 3u);
    // Stars light from the first: a win that earned 1 shows index 0 and hides 1 and 2, whatever
    // the save holds.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stars[i]->Object().ActiveSelf(), i < c.earned) << i;
  }
}

}  // namespace
