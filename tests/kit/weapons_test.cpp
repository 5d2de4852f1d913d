// The player's weapon set: start-up order, switching, firing, reloading, hits and grenades.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit_scene.h"

namespace kittest {
namespace {

using kit::ShotOutcome;

// ---- start-up ----

TEST_F(KitTest, StartHookRunsAfterNumberingAndGrenadesAndBeforeTheCarriedCount) {
  StartArena();
  QuietSpawners();
  // Set before the first frame, because start-up turns this number into the grenades in stock, as
  // the hook's reading of 2 shows.
  k.weapons->grenadeCount = 2;
  std::vector<int> indices;
  int grenadesInHook = -1;
  // This and the -1 above are the opposite of what the hook should find, so the test also fails
  // when the hook does not run at all.
  bool startedInHook = true;
  k.weapons->onStart = [&](kit::WeaponSet& set) {
    for (int i = 0; i < set.Count(); ++i) indices.push_back(set.WeaponAt(i)->Index());
    grenadesInHook = set.Grenades();
    startedInHook = set.StartedUp();
    // The hook marks weapons 0 and 2 as carried. The count of 2 checked after the frame shows that
    // the set counts them once the hook has returned.
    set.WeaponAt(0)->carried = true;
    set.WeaponAt(2)->carried = true;
    set.StartSwitch(2);
  };
  Tick();
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(grenadesInHook, 2);
  EXPECT_FALSE(startedInHook);
  EXPECT_EQ(k.weapons->CarriedCount(), 2);  // what the hook set
  // One frame is enough for the weapon chosen in the hook to be the current one.
  EXPECT_EQ(k.weapons->CurrentIndex(), 2);
  EXPECT_TRUE(k.weapons->CurrentUsesZoom());

  auto state = kit::GetPlayerState(e);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->weapon, "JTL");
  EXPECT_EQ(state->carried, (std::vector<std::string>{"M1911", "JTL"}));
}

// One start without a hook: the preferred weapon, the indices carried, and the index that should
// end up in hand.
struct DefaultStart {
  const char* name;
  int firstWeapon;
  std::vector<int> carried;
  int expected;
};
std::ostream& operator<<(std::ostream& os, const DefaultStart& c) { return os << c.name; }

class WeaponDefaultStart : public KitTest, public ::testing::WithParamInterface<DefaultStart> {};

TEST_P(WeaponDefaultStart, TakesTheFirstWeaponIfCarriedElseTheFirstCarried) {
  StartArena();
  QuietSpawners();
  k.weapons->firstWeapon = GetParam().firstWeapon;
  for (int i : GetParam().carried) k.weapons->WeaponAt(i)->carried = true;
  Tick();
  EXPECT_EQ(k.weapons->CurrentIndex(), GetParam().expected);
  EXPECT_EQ(k.weapons->CarriedCount(), int(GetParam().carried.size()));
}

// The preferred weapon 3 is taken when it is carried. With 1 and 4 carried the lowest one, 1, is
// taken instead; with nothing carried the index is 0 and the carried count is 0.
INSTANTIATE_TEST_SUITE_P(Cases, WeaponDefaultStart,
                         ::testing::Values(DefaultStart{"FirstCarried", 3, {1, 3}, 3},
                                           DefaultStart{"FirstNotCarried", 3, {1, 4}, 1},
                                           DefaultStart{"NoneCarried", 3, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- switching ----

class WeaponTest : public KitTest {
 protected:
  // Starts with every weapon carried and the pistol in hand and raised; `before` runs ahead
  // of the first frame.
  void StartArmed(const std::function<void()>& before = {}) {
    // The order matters: the arena must exist before the caller's step can change the weapon set,
    // and both that step and the hook must be in place before Tick runs the set's start-up.
    StartArena();
    QuietSpawners();
    if (before) before();
    k.weapons->onStart = [](kit::WeaponSet& set) {
      for (int i = 0; i < set.Count(); ++i) set.WeaponAt(i)->carried = true;
      set.StartSwitch(0);
    };
    Tick();
    // Waits until the pistol is up, since Fire answers kSwitching while a switch is under way. The
    // assertion needs a function that returns void.
    ASSERT_TRUE(RunUntil([&] { return !k.weapons->Switching(); }, 60));
  }
  kit::Weapon& Pistol() { return *k.weapons->WeaponAt(0); }
  // An enemy standing still at p, off its spawner.
  kit::EnemyHealth& Dummy(glm::vec3 p) {
    // The enemy comes from spawner A, so its death goes through A's hook and A's list like that of
    // any other. It is moved first and then stopped, so that it stays where the test puts it.
    kit::EnemyController* c = k.spawnerA->Spawn();
    c->SetPosition(p);
    c->Stop();
    return *c->Object().GetComponent<kit::EnemyHealth>();
  }
};

TEST_F(WeaponTest, SwitchLowersChangesAndRaisesOverSeveralFrames) {
  StartArmed();
  ASSERT_EQ(k.weapons->CurrentIndex(), 0);
  ASSERT_TRUE(k.weapons->StartSwitch(2));
  int framesBeforeChange = 0;
  // Runs until the index changes, which is the end of the lowering. The bound of 120 frames keeps
  // a switch that does not happen from hanging the test.
  while (k.weapons->CurrentIndex() == 0 && framesBeforeChange < 120) {
    EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kSwitching);
    Tick();
    ++framesBeforeChange;
  }
  // 0.25 s would be 15 frames; 10 leaves room for rounding and still rules out an instant change.
  EXPECT_GE(framesBeforeChange, 10);  // 0.25 s of lowering at 60 frames a second
  EXPECT_EQ(k.weapons->CurrentIndex(), 2);
  // At the change the new weapon's object replaces the old one, but the raising is still to come,
  // so the set counts as switching for a little longer.
  EXPECT_TRUE(k.weapons->Switching());
  EXPECT_TRUE(k.weapons->WeaponObject(2)->ActiveSelf());
  EXPECT_FALSE(k.weapons->WeaponObject(0)->ActiveSelf());
  Seconds(0.3);
  EXPECT_FALSE(k.weapons->Switching());
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
}

TEST_F(WeaponTest, ANewSwitchReplacesOneUnderWayAndBadIndicesAreRefused) {
  StartArmed();
  k.weapons->StartSwitch(1);
  Tick(3);
  k.weapons->StartSwitch(3);
  Seconds(1.0);
  EXPECT_EQ(k.weapons->CurrentIndex(), 3);
  EXPECT_FALSE(k.weapons->Switching());
  // Exactly one weapon object may be active. This also catches weapon 1 being left showing by the
  // switch that was replaced.
  for (int i = 0; i < k.weapons->Count(); ++i) EXPECT_EQ(k.weapons->WeaponObject(i)->ActiveSelf(), i == 3);

  // The set has five weapons, 0 to 4, so -1 and 5 are the first indices outside it at either end.
  EXPECT_FALSE(k.weapons->StartSwitch(-1));
  EXPECT_FALSE(k.weapons->StartSwitch(5));
  EXPECT_FALSE(k.weapons->Switching());
  EXPECT_EQ(k.weapons->CurrentIndex(), 3);
}

TEST_F(WeaponTest, NumberKeysPickCarriedWeaponsInOrder) {
  StartArmed();
  // With the rifle gone the carried weapons are 0, 2, 3 and 4, so key 2 means index 2. Counting
  // every weapon instead would give index 1.
  k.weapons->WeaponAt(1)->carried = false;
  e.GetInput().PressKey(engine::Key::Num2);  // second carried: JTL
  Seconds(1.0);
  EXPECT_EQ(k.weapons->CurrentIndex(), 2);
}

// ---- firing and reloading ----

TEST_F(WeaponTest, FireRateMagazineAndAutomaticReload) {
  StartArmed();
  kit::Weapon& w = Pistol();  // 7 rounds, 0.25 s apart, 14 in reserve, 1.5 s reload
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kCooling);
  Seconds(0.2);
  // Only 0.2 s of the 0.25 s interval has passed; with the next 0.1 s it is 0.3 s and the gun
  // fires again.
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kCooling);
  Seconds(0.1);
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
  // Two rounds are gone already, so these five empty the magazine of 7. Waiting 0.3 s each time
  // keeps clear of the firing interval.
  for (int i = 0; i < 5; ++i) {
    Seconds(0.3);
    EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
  }
  EXPECT_EQ(w.ammo, 0);
  EXPECT_TRUE(k.weapons->Reloading());  // the last round started it
  Seconds(1.0);
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kReloading);
  // 1.0 + 0.6 = 1.6 s, just past the 1.5 s reload. The full magazine of 7 comes out of the
  // reserve: 14 - 7 = 7.
  Seconds(0.6);
  EXPECT_FALSE(k.weapons->Reloading());
  EXPECT_EQ(w.ammo, 7);
  EXPECT_EQ(w.reserve, 7);
}

TEST_F(WeaponTest, ReloadKeyTopsUpFromTheReserveAndAnEmptyGunWithoutReserveStaysEmpty) {
  StartArmed();
  kit::Weapon& w = Pistol();
  k.weapons->Fire();
  Seconds(0.3);
  k.weapons->Fire();
  // Two shots leave 5 of 7, so the reload moves only the 2 that are missing and the reserve goes
  // from 14 to 12.
  e.GetInput().PressKey(engine::Key::R);
  Tick();
  EXPECT_TRUE(k.weapons->Reloading());
  Seconds(1.6);
  EXPECT_EQ(w.ammo, 7);
  EXPECT_EQ(w.reserve, 12);

  w.ammo = 0;
  w.reserve = 0;
  Seconds(0.3);
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kEmpty);
  // With no reserve the empty gun does not start a reload by itself, and asking for one is
  // refused.
  EXPECT_FALSE(k.weapons->Reloading());
  EXPECT_FALSE(k.weapons->Reload());
}

// A weapon run dry clicks and says so, as often as it clicks; the set can take the next
// carried weapon that has rounds, skipping the empty ones, and there is none to take when all
// are dry.
TEST_F(WeaponTest, ARunDryWeaponSaysSoAndTheNextLoadedOneCanBeTaken) {
  StartArmed();
  std::vector<int> dry;
  engine::Connection c = k.weapons->onOutOfAmmo.Connect([&](const kit::OutOfAmmo& o) { dry.push_back(o.weapon); });
  Pistol().ammo = 0;
  Pistol().reserve = 5;
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kEmpty);
  EXPECT_TRUE(dry.empty()) << "rounds in reserve: a reload, not a run dry";
  // The empty shot above started a reload. 200 frames are about 3.3 s, well over the pistol's 1.5
  // s.
  ASSERT_TRUE(RunUntil([&] { return !k.weapons->Reloading(); }, 200));

  Pistol().ammo = Pistol().reserve = 0;
  // Emptying weapon 1 as well makes the switch below pass over it and settle on weapon 2.
  k.weapons->WeaponAt(1)->ammo = k.weapons->WeaponAt(1)->reserve = 0;  // the rifle is dry too
  Seconds(0.3);
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kEmpty);
  EXPECT_EQ(k.weapons->Fire().outcome, ShotOutcome::kEmpty);  // the same pull: no second click
  EXPECT_EQ(dry, std::vector<int>{0});
  // Waits out the interval, so that the next pull clicks again and sends a second notice.
  Seconds(0.3);
  k.weapons->Fire();
  EXPECT_EQ(dry, (std::vector<int>{0, 0}));

  ASSERT_TRUE(k.weapons->SwitchToLoaded());
  // The target is already known while the weapon is still changing, before it becomes the current
  // one.
  EXPECT_EQ(k.weapons->SwitchTarget(), 2);
  ASSERT_TRUE(RunUntil([&] { return !k.weapons->Switching(); }, 60));
  // Weapon 2, the one in hand, keeps its rounds. It does not count as a weapon to change to, so
  // there is nothing to take.
  for (int i = 0; i < k.weapons->Count(); ++i)
    if (i != 2) k.weapons->WeaponAt(i)->ammo = k.weapons->WeaponAt(i)->reserve = 0;
  EXPECT_FALSE(k.weapons->SwitchToLoaded());
  // A weapon not carried is never taken.
  k.weapons->WeaponAt(0)->reserve = 10;
  k.weapons->WeaponAt(0)->carried = false;
  EXPECT_FALSE(k.weapons->SwitchToLoaded());
}

// A switch to another weapon ends the zoom at once; a "switch" to the weapon in hand does not.
TEST_F(WeaponTest, AWeaponChangeEndsTheZoom) {
  StartArmed();
  k.player->SetZoom(true);
  // Switching to the weapon in hand is accepted, returning true, but leaves the zoom on.
  ASSERT_TRUE(k.weapons->StartSwitch(0));
  EXPECT_TRUE(k.player->zoomed);
  ASSERT_TRUE(k.weapons->StartSwitch(2));
  // Checked before any frame runs: the zoom ends when the switch is asked for, not when the
  // weapons change.
  EXPECT_FALSE(k.player->zoomed);
  ASSERT_TRUE(RunUntil([&] { return !k.weapons->Switching(); }, 60));
  EXPECT_FALSE(k.player->zoomed);
}

TEST_F(WeaponTest, HeldTriggerRepeatsOnlyForAutomaticWeapons) {
  StartArmed();
  k.weapons->triggerHeld = true;
  Seconds(1.0);
  // A second is four times the pistol's interval, yet a held trigger spends one round only: 7 - 1
  // = 6.
  EXPECT_EQ(Pistol().ammo, 6);
  k.weapons->triggerHeld = false;
  k.weapons->StartSwitch(1);  // the rifle: 0.1 s apart
  // Gives the rifle time to come up before the trigger is held, so that the next second is all
  // firing.
  Seconds(1.0);
  kit::Weapon& rifle = *k.weapons->WeaponAt(1);
  k.weapons->triggerHeld = true;
  Seconds(1.0);
  k.weapons->triggerHeld = false;
  // One second at 0.1 s a shot is about 10 rounds out of 30; one either way allows for shots
  // falling on whole frames.
  EXPECT_GE(30 - rifle.ammo, 9);
  EXPECT_LE(30 - rifle.ammo, 11);
}

TEST_F(WeaponTest, APressAndReleaseInsideOneFrameFiresOnceInThatFrame) {
  StartArmed();
  auto& in = e.GetInput();
  const int full = Pistol().ammo;
  in.SetMouseHeld(engine::MouseButton::Left, true);
  // By the time the frame runs the button is up again, so reading only its present state would
  // miss the click. The press itself has to count.
  in.SetMouseHeld(engine::MouseButton::Left, false);
  Tick();
  EXPECT_EQ(Pistol().ammo, full - 1);
  // Shows that the click does not fire again later, and lets the gun cool for the next part.
  Seconds(0.5);
  EXPECT_EQ(Pistol().ammo, full - 1);
  // A press held over frames fires once too (the pistol does not repeat).
  in.SetMouseHeld(engine::MouseButton::Left, true);
  // Twice the pistol's interval, so a gun that repeats would have fired more than once.
  Seconds(0.5);
  in.SetMouseHeld(engine::MouseButton::Left, false);
  Tick();
  EXPECT_EQ(Pistol().ammo, full - 2);
  // Quick clicks, one a frame, as fast as the gun allows: every one that is not cooling fires.
  Seconds(0.5);
  int clicks = 0;
  for (; clicks < 4; ++clicks) {
    in.SetMouseHeld(engine::MouseButton::Left, true);
    in.SetMouseHeld(engine::MouseButton::Left, false);
    Tick();
    Seconds(Pistol().fireInterval + 0.05);
  }
  // 7 - 2 - 4 = 1. Four clicks stop short of the last round, which would start an automatic reload
  // and change the count.
  EXPECT_EQ(Pistol().ammo, full - 2 - clicks);
}

TEST_F(WeaponTest, ReloadIsDroppedByASwitch) {
  StartArmed();
  Pistol().ammo = 3;
  ASSERT_TRUE(k.weapons->Reload());
  k.weapons->StartSwitch(1);
  // Longer than the 1.5 s reload, so a reload that had survived the switch would have filled the
  // magazine by now.
  Seconds(2.0);
  EXPECT_FALSE(k.weapons->Reloading());
  EXPECT_EQ(Pistol().ammo, 3);
}

// ---- hits ----

TEST_F(WeaponTest, AShotHitsTheNearestEnemyOnTheRayAndReportsItsHealth) {
  StartArmed();
  std::vector<std::pair<float, float>> hits;
  k.weapons->onMonsterHit.Add([&](const kit::MonsterHit& hit) { hits.emplace_back(hit.hitPoints, hit.maxHitPoints); });
  const glm::vec3 p = k.player->Position();
  // The far enemy is made first and is also the one aimed at, so neither the order of spawning nor
  // the aim point can explain a hit on the near one: only distance along the ray does.
  kit::EnemyHealth& far = Dummy(p + glm::vec3(0, 0, 8));
  kit::EnemyHealth& near = Dummy(p + glm::vec3(0, 0, 4));
  k.player->SetAim(far.Centre());

  kit::ShotResult r = k.weapons->Fire();
  ASSERT_EQ(r.outcome, ShotOutcome::kFired);
  EXPECT_EQ(r.ray.enemy, &near);
  // The distance is measured to the enemy's surface and not to its centre, so its radius comes off
  // the 4.
  EXPECT_NEAR(r.ray.distance, 4.0f - near.radius, 0.2f);
  // One pistol round does 25. The far enemy keeps its 100 because the shot ends at the first enemy
  // it meets.
  EXPECT_FLOAT_EQ(near.hitPoints, 75.0f);
  EXPECT_FLOAT_EQ(far.hitPoints, 100.0f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].first, 75.0f);
  EXPECT_FLOAT_EQ(hits[0].second, 100.0f);

  // Aimed beside both: a miss.
  k.player->SetAim(near.Centre() + glm::vec3(2, 0, 0));
  // Lets the pistol cool, so that the second call is a real shot that misses and not a refused
  // one.
  Seconds(0.3);
  r = k.weapons->Fire();
  EXPECT_EQ(r.ray.enemy, nullptr);
  EXPECT_EQ(hits.size(), 1u);
}

// One shot at an enemy with 100 hit points. The height aimed at and the height of the head are
// separate, so a row can aim where a head would be while it is hidden. A result of 100 means the
// shot missed.
struct HeadCase {
  const char* name;
  float aimHeight;     // above the enemy's feet
  float headHeight;    // where the head variant sits in the model
  bool headShown;
  bool head;           // a head hit
  float hitPointsAfter;  // of 100, the pistol doing 25
};
std::ostream& operator<<(std::ostream& os, const HeadCase& c) { return os << c.name; }

class WeaponHeadTest : public WeaponTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(WeaponHeadTest, AShotThroughTheHeadZoneDoesDoubleDamage) {
  const HeadCase& c = GetParam();
  StartArmed();
  kit::EnemyHealth& target = Dummy(k.player->Position() + glm::vec3(0, 0, 6));
  engine::SceneObject& model = *target.Object().Child("Model");
  // The model has parts whose names begin with "Head"; rfind with position 0 matches only at the
  // start of the name. All of them are moved and shown or hidden alike, so the outcome does not
  // depend on which one the enemy uses.
  for (auto& part : model.Children())
    if (part->name.rfind("Head", 0) == 0) {
      part->local.position.y = c.headHeight;
      part->SetActive(c.headShown);
    }
  k.player->SetAim(target.Object().WorldPosition() + glm::vec3(0, c.aimHeight, 0));
  const kit::ShotResult r = k.weapons->Fire();
  ASSERT_EQ(r.outcome, ShotOutcome::kFired);
  EXPECT_EQ(r.ray.head, c.head);
  // An expected result below 100 means that the ray met the enemy, so each row also settles
  // whether an enemy is reported.
  EXPECT_EQ(r.ray.enemy != nullptr, c.hitPointsAfter < 100.0f);
  EXPECT_FLOAT_EQ(target.hitPoints, c.hitPointsAfter);
}

// A head hit does 25 * 2 = 50 and a body hit 25. At 1.6 a hidden head still leaves body to hit,
// giving 75; at 2.1 there is nothing behind it, so the shot misses and 100 remain.
INSTANTIATE_TEST_SUITE_P(
    Hits, WeaponHeadTest,
    ::testing::Values(HeadCase{"Head", 1.6f, 1.6f, true, true, 50},
                      HeadCase{"Body", 0.9f, 1.6f, true, false, 75},
                      // No head shown: the top of the body takes the shot as a body hit.
                      HeadCase{"HiddenHead", 1.6f, 1.6f, false, false, 75},
                      // A head above the body's capsule is still hit, and only there.
                      HeadCase{"HeadAboveTheBody", 2.1f, 2.1f, true, true, 50},
                      HeadCase{"AboveAHiddenHead", 2.1f, 2.1f, false, false, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponTest, TheKillingHitSaysWhetherItWasTheHead) {
  StartArmed();
  std::vector<bool> reported;
  k.spawnerA->onMonsterKilled.Add([&](const kit::MonsterKilled& killed) { reported.push_back(killed.head); });
  // The two stand 4 apart to left and right, so neither is in the way of a shot at the other.
  kit::EnemyHealth& byHead = Dummy(k.player->Position() + glm::vec3(-2, 0, 6));
  kit::EnemyHealth& byBody = Dummy(k.player->Position() + glm::vec3(2, 0, 6));
  int shots = 0;
  for (; !byHead.Dead() && shots < 10; ++shots) {
    k.player->SetAim(byHead.Head()->Centre());
    k.weapons->Fire();
    Seconds(0.3);
  }
  EXPECT_EQ(shots, 2);  // 25 doubled, twice
  // Head hits, then a body hit that kills: not a headshot.
  k.player->SetAim(byBody.Head()->Centre());
  // One round through the head takes 50 of the 100, so the two body hits that follow are needed to
  // kill: 50 - 25 - 25 = 0.
  k.weapons->Fire();
  Seconds(0.3);
  for (shots = 0; !byBody.Dead() && shots < 10; ++shots) {
    k.player->SetAim(byBody.Centre());
    k.weapons->Fire();
    Seconds(0.3);
  }
  EXPECT_EQ(shots, 2);
  // Only the last hit decides. The second enemy was also hit in the head, but died of a body hit.
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST_F(WeaponTest, AWallStopsTheShot) {
  StartArmed();
  int hits = 0;
  k.weapons->onMonsterHit.Add([&](const kit::MonsterHit&) { ++hits; });
  kit::EnemyHealth& behind = Dummy({0, 0, 3});  // north of the middle wall; the player is south
  k.player->SetAim(behind.Centre());
  kit::ShotResult r = k.weapons->Fire();
  ASSERT_EQ(r.outcome, ShotOutcome::kFired);
  EXPECT_TRUE(r.ray.blocked);
  EXPECT_EQ(r.ray.enemy, nullptr);
  // The wall's south face is at z = -0.5, so the distance is about that less the eye's z. The
  // tolerance takes up the slant of the ray.
  EXPECT_NEAR(r.ray.distance, -0.5f - k.player->EyePosition().z, 0.3f);
  EXPECT_FLOAT_EQ(behind.hitPoints, 100.0f);
  EXPECT_EQ(hits, 0);
}

TEST_F(WeaponTest, KillingShotsReachTheSpawnersDeathHookOnce) {
  StartArmed();
  int died = 0;
  k.spawnerA->onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++died; });
  kit::EnemyHealth& target = Dummy(k.player->Position() + glm::vec3(3, 0, 3));
  k.player->SetAim(target.Centre());
  // Four rounds of 25 kill; the other two go the same way and must not report the death again. Six
  // rounds also stay within the magazine of 7, so no reload gets in the way.
  for (int i = 0; i < 6; ++i) {
    k.weapons->Fire();
    Seconds(0.3);
  }
  EXPECT_TRUE(target.Dead());
  EXPECT_EQ(died, 1);
  EXPECT_TRUE(k.spawnerA->liveEnemies.empty());
}

// ---- ammunition left by the dead ----

TEST_F(WeaponTest, TheDeadLeaveAmmunitionForTheGunInHandThatWalkingOverTakes) {
  StartArmed();
  kit::EnemyHealth& first = Dummy(k.player->Position() + glm::vec3(6, 0, 0));
  kit::EnemyHealth& second = Dummy(k.player->Position() + glm::vec3(-6, 0, 0));
  first.dropMagazines = second.dropMagazines = 1.5f;
  first.Die();
  first.DieRagdoll();  // one death, one drop
  ASSERT_EQ(kit::FindPickups(e).size(), 1u);
  kit::AmmoPickup& pistolAmmo = *kit::FindPickups(e)[0];
  EXPECT_EQ(pistolAmmo.rounds, 11);  // one and a half magazines of 7, rounded up
  // The drop is tied to the weapon in hand at the moment of death, and goes on belonging to it
  // after the player changes guns.
  EXPECT_EQ(pistolAmmo.weapon.get(), k.weapons->WeaponObject(0));

  // With the rifle in hand the second death leaves rifle rounds, so the two drops can be told
  // apart.
  k.weapons->StartSwitch(1);
  Seconds(1.0);
  second.ApplyDamage(1000);
  ASSERT_EQ(kit::FindPickups(e).size(), 2u);
  EXPECT_EQ(kit::FindPickups(e)[1]->weapon.get(), k.weapons->WeaponObject(1));

  // Standing here takes nothing; walking over the pistol's drop fills the pistol, whatever
  // is in hand.
  Seconds(0.5);
  EXPECT_EQ(kit::FindPickups(e).size(), 2u);
  // Both reserves are noted, so that the checks show which weapon received the rounds as well as
  // how many.
  const int pistolReserve = Pistol().reserve, rifleReserve = k.weapons->WeaponAt(1)->reserve;
  // Half a unit beside the body: being near the drop is enough to take it.
  k.player->SetPosition(first.Object().WorldPosition() + glm::vec3(0.5f, 0, 0));
  Tick(2);
  EXPECT_EQ(Pistol().reserve, pistolReserve + 11);
  EXPECT_EQ(k.weapons->WeaponAt(1)->reserve, rifleReserve);
  ASSERT_EQ(kit::FindPickups(e).size(), 1u);

  // A dead player picks nothing up.
  k.player->Kill();
  // Puts the dead player right on the remaining drop, so that distance cannot be why it is left
  // lying.
  k.player->SetPosition(second.Object().WorldPosition());
  Tick(2);
  EXPECT_EQ(kit::FindPickups(e).size(), 1u);
  EXPECT_EQ(k.weapons->WeaponAt(1)->reserve, rifleReserve);
}

TEST_F(WeaponTest, NothingIsLeftWithoutAGunInHandOrWithoutDrops) {
  StartArmed();
  kit::EnemyHealth& plain = Dummy(k.player->Position() + glm::vec3(6, 0, 0));
  plain.Die();  // dropMagazines 0
  EXPECT_TRUE(kit::FindPickups(e).empty());
  // Zero magazines make no pickup, and DropAmmo returns null.
  EXPECT_EQ(kit::DropAmmo(e, {0, 0, 0}, 0.0f), nullptr);
  k.weapons->Object().SetActive(false);
  k.weapons->weapons.clear();
  // A full magazine is asked for this time, but with the set emptied there is no gun to leave
  // rounds for.
  EXPECT_EQ(kit::DropAmmo(e, {0, 0, 0}, 1.0f), nullptr);
}

TEST_F(WeaponTest, GrenadeHurtsWhatIsInReachAndNotShieldedThenRunsOut) {
  StartArmed();
  const glm::vec3 blast{0, 0, -3};  // south of the middle wall
  kit::EnemyHealth& close = Dummy(blast + glm::vec3(2, 0, 0));
  kit::EnemyHealth& outside = Dummy(blast + glm::vec3(-7, 0, 0));
  // From the blast this is 1 across and 4 along, about 4.1 away, nearer than the enemy 7 away. The
  // middle wall lies between.
  kit::EnemyHealth& shielded = Dummy({1, 0, 1});  // 4 away, but across the wall
  // Explode returns how many enemies it hurt, here only the close one.
  EXPECT_EQ(k.weapons->Explode(blast), 1);
  EXPECT_LT(close.hitPoints, 100.0f);
  EXPECT_FLOAT_EQ(outside.hitPoints, 100.0f);
  EXPECT_FLOAT_EQ(shielded.hitPoints, 100.0f);
}

TEST_F(WeaponTest, AThrownGrenadeBlowsUpAfterItsFuse) {
  // The grenade is given before the first frame, because start-up is when the set takes its stock.
  StartArmed([&] { k.weapons->grenadeCount = 1; });
  ASSERT_EQ(k.weapons->Grenades(), 1);
  kit::EnemyHealth& target = Dummy(k.player->Position() + glm::vec3(0, 0, 6));
  k.player->SetAim(target.Object().WorldPosition());
  ASSERT_TRUE(k.weapons->ThrowGrenade());
  // The only grenade is in the air, so a second throw is refused.
  EXPECT_FALSE(k.weapons->ThrowGrenade());
  // Nothing is hurt 0.8 s after the throw, and the target is dead by 1.2 s, so the damage comes
  // with the fuse and not with the landing.
  Seconds(0.8);
  EXPECT_FLOAT_EQ(target.hitPoints, 100.0f);
  Seconds(0.4);
  EXPECT_TRUE(target.Dead());
}

// ---- what the set tells ----

// Every event the set, the player and spawner A send, in order, as words.
struct Told {
  // One word per event across all kinds, for checking the order between them. The typed lists
  // below keep what each event carried, so entry i of a list is the i-th event of that kind.
  std::vector<std::string> order;
  std::vector<kit::ShotFired> shots;
  std::vector<kit::MonsterHit> hits;
  std::vector<kit::MonsterKilled> kills;
  std::vector<kit::GrenadeThrown> throws;
  std::vector<kit::GrenadeExploded> blasts;
  std::vector<kit::PlayerHurt> hurts;
  std::vector<kit::PickupTaken> pickups;
  std::vector<kit::WeaponSwitched> switches;
  std::vector<kit::ReloadBegun> reloads;
  std::vector<kit::ReloadEnded> reloadsEnded;
  // Declared last and so destroyed first, before the lists that the callbacks write to.
  engine::Connections listening;

  // The callbacks capture this, so a Told must stay where it was built and not be copied or moved
  // while it listens. Events sent before it is built are not recorded, so tests set their scene
  // first.
  explicit Told(KitScene& k) {
    kit::WeaponSet& w = *k.weapons;
    listening += w.onShot.Connect([this](const kit::ShotFired& e) { Note("shot", shots, e); });
    listening += w.onMonsterHit.Connect([this](const kit::MonsterHit& e) { Note("hit", hits, e); });
    listening += w.onGrenadeThrown.Connect([this](const kit::GrenadeThrown& e) { Note("thrown", throws, e); });
    listening += w.onGrenadeExploded.Connect([this](const kit::GrenadeExploded& e) { Note("exploded", blasts, e); });
    listening += w.onWeaponSwitched.Connect([this](const kit::WeaponSwitched& e) { Note("switched", switches, e); });
    listening += w.onReloadBegun.Connect([this](const kit::ReloadBegun& e) { Note("reload", reloads, e); });
    listening += w.onReloadEnded.Connect([this](const kit::ReloadEnded& e) { Note("reloaded", reloadsEnded, e); });
    listening += k.player->onHurt.Connect([this](const kit::PlayerHurt& e) { Note("hurt", hurts, e); });
    listening += k.player->onPickup.Connect([this](const kit::PickupTaken& e) { Note("pickup", pickups, e); });
    listening += k.spawnerA->onMonsterKilled.Connect([this](const kit::MonsterKilled& e) { Note("killed", kills, e); });
  }
  // The event and the list share one type T, so an event cannot land in a list of another kind. It
  // is copied, because the reference given to the callback is good only during the call.
  template <class T>
  void Note(const char* what, std::vector<T>& list, const T& e) {
    order.push_back(what);
    list.push_back(e);
  }
};

// Horizontal distance of p from the upright axis of an enemy.
float FromAxis(glm::vec3 p, const kit::EnemyHealth& h) {
  // Height is left out, so a hit at the feet and one at the head measure alike and the result can
  // be held against the enemy's radius.
  const glm::vec3 at = h.Object().WorldPosition();
  return glm::length(glm::vec2(p.x - at.x, p.z - at.z));
}

TEST_F(WeaponTest, AShotTellsWhereItWentAndWhatItMet) {
  StartArmed();
  Told told(k);
  kit::EnemyHealth& target = Dummy(k.player->Position() + glm::vec3(0, 0, 6));
  struct Case {
    const char* name;
    glm::vec3 aim;
    kit::ShotTarget hit;
    bool head;
  };
  const glm::vec3 body = target.Centre();
  const glm::vec3 head = target.Head()->Centre();
  // The one target has to live through all the rows: the body shot takes 25 and the head shot 50,
  // leaving 25 of 100. One more enemy row of either kind would kill it and break the check on
  // killed.
  const Case cases[] = {
      {"body", body, kit::ShotTarget::kEnemy, false},
      {"head", head, kit::ShotTarget::kEnemy, true},
      {"wall", {-5, 1.5f, 0}, kit::ShotTarget::kBox, false},  // the middle wall, beside the target
      {"sky", k.player->EyePosition() + glm::vec3(0, 10, 1), kit::ShotTarget::kNothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the shots are cleared for each row. The hits add up over all four, which is why two are
    // expected at the end: the body and the head.
    told.shots.clear();
    k.player->SetAim(c.aim);
    ASSERT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
    Seconds(0.3);
    ASSERT_EQ(told.shots.size(), 1u);
    const kit::ShotFired& shot = told.shots[0];
    EXPECT_EQ(shot.target, c.hit);
    EXPECT_EQ(shot.head, c.head);
    EXPECT_EQ(shot.weapon, 0);
    EXPECT_LT(glm::length(shot.from - k.player->EyePosition()), 1e-3f);
    // Serial 0 stands for no enemy when the shot ends on the wall or in the air.
    EXPECT_EQ(shot.enemy, c.hit == kit::ShotTarget::kEnemy ? target.Serial() : 0u);
    EXPECT_FALSE(shot.killed);
    switch (c.hit) {
      case kit::ShotTarget::kEnemy:
        // On the victim: on its capsule, or on the head standing out of it.
        EXPECT_LT(FromAxis(shot.to, target), target.radius + 0.25f);
        break;
      case kit::ShotTarget::kBox: EXPECT_NEAR(shot.to.z, kWallMin.z, 0.05f); break;
      case kit::ShotTarget::kNothing:
        // A shot that meets nothing is told as ending at the weapon's full range from the eye.
        EXPECT_NEAR(glm::length(shot.to - shot.from), k.weapons->WeaponAt(0)->range, 0.01f);
        break;
    }
  }
  EXPECT_EQ(told.hits.size(), 2u);
}

TEST_F(WeaponTest, AKillingShotEndsOnItsVictimAndTellsTheKillBeforeTheShot) {
  StartArmed();
  kit::EnemyHealth& byBody = Dummy(k.player->Position() + glm::vec3(-1, 0, 6));
  kit::EnemyHealth& byHead = Dummy(k.player->Position() + glm::vec3(1, 0, 6));
  // Each enemy is left with exactly what one round takes, 25 for the body and 25 * 2 for the head,
  // so every shot kills.
  byBody.hitPoints = 25;  // one pistol round
  byHead.hitPoints = 50;  // one round through the head
  Told told(k);

  k.player->SetAim(byBody.Centre());
  ASSERT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
  Seconds(0.3);
  k.player->SetAim(byHead.Head()->Centre());
  ASSERT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);

  // The death is told while the damage is being dealt, then the hit, and the shot last. The second
  // shot is followed by no frame, so all three have been sent by the time Fire returns.
  EXPECT_EQ(told.order, (std::vector<std::string>{"killed", "hit", "shot", "killed", "hit", "shot"}));
  ASSERT_EQ(told.shots.size(), 2u);
  // Each shot gives one kill, one hit and one shot, so the same index fits all three lists: 0 for
  // the body shot and 1 for the head shot.
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const kit::EnemyHealth& victim = i == 0 ? byBody : byHead;
    const kit::ShotFired& shot = told.shots[size_t(i)];
    EXPECT_TRUE(victim.Dead());
    EXPECT_TRUE(shot.killed);
    EXPECT_EQ(shot.target, kit::ShotTarget::kEnemy);
    EXPECT_EQ(shot.enemy, victim.Serial());
    EXPECT_EQ(shot.head, i == 1);
    EXPECT_LT(FromAxis(shot.to, victim), victim.radius + 0.25f) << "the shot ends on its victim";
    EXPECT_TRUE(told.hits[size_t(i)].killed);
    EXPECT_FLOAT_EQ(told.hits[size_t(i)].hitPoints, 0.0f);
    const kit::MonsterKilled& kill = told.kills[size_t(i)];
    EXPECT_EQ(kill.kind, "Zombie");
    EXPECT_EQ(kill.name, victim.Object().name);
    EXPECT_EQ(kill.enemy, victim.Serial());
    EXPECT_EQ(kill.head, i == 1);
  }
  // The body lies where it fell; the next shot along the same line goes past it.
  Seconds(0.3);
  // The aim has not moved since the second shot, so after clearing, the one new entry shows what
  // lies beyond the body on that line.
  told.shots.clear();
  ASSERT_EQ(k.weapons->Fire().outcome, ShotOutcome::kFired);
  ASSERT_EQ(told.shots.size(), 1u);
  EXPECT_NE(told.shots[0].target, kit::ShotTarget::kEnemy);
}

TEST_F(WeaponTest, AGrenadeTellsItsFlightThenItsBlast) {
  StartArmed([&] { k.weapons->grenadeCount = 2; });
  kit::EnemyHealth& target = Dummy(k.player->Position() + glm::vec3(0, 0, 6));
  Told told(k);
  k.player->SetAim(target.Object().WorldPosition());
  ASSERT_TRUE(k.weapons->ThrowGrenade());
  ASSERT_EQ(told.throws.size(), 1u);
  // A reference into the list. It stays good because no second grenade is thrown; another entry
  // could move the list's storage.
  const kit::GrenadeThrown& g = told.throws[0];
  EXPECT_LT(glm::length(g.from - k.player->EyePosition()), 1e-3f);
  EXPECT_LT(FromAxis(g.to, target), 0.5f);  // it lands at the feet aimed at
  EXPECT_FLOAT_EQ(g.fuse, k.weapons->grenadeFuse);
  EXPECT_EQ(g.left, 1);
  EXPECT_TRUE(told.blasts.empty());
  // The wait is worked out from the fuse, so the test still fits when the fuse is given another
  // length.
  Seconds(k.weapons->grenadeFuse + 0.1);
  ASSERT_EQ(told.blasts.size(), 1u);
  // Compared exactly: the blast uses the landing point told at the throw, not one worked out
  // again.
  EXPECT_EQ(told.blasts[0].point, g.to);
  EXPECT_EQ(told.blasts[0].hits, 1);
  ASSERT_EQ(told.hits.size(), 1u);
  EXPECT_TRUE(told.hits[0].blast);
  EXPECT_EQ(told.hits[0].enemy, target.Serial());
  // The blast deals its damage before it is told, so the kill and the hit come ahead of
  // "exploded", which carries the number hurt.
  EXPECT_EQ(told.order, (std::vector<std::string>{"thrown", "killed", "hit", "exploded"}));
}

TEST_F(WeaponTest, ABlowOnThePlayerTellsWhoDealtItAndFromWhere) {
  StartArmed();
  Told told(k);
  kit::EnemyController* c = k.spawnerA->Spawn();
  // This enemy is not stopped as a Dummy would be, because it has to strike by itself. One unit
  // away, it has 120 frames, or 2 s, to do so.
  c->SetPosition(k.player->Position() + glm::vec3(1, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return !told.hurts.empty(); }, 120));
  const kit::PlayerHurt& hurt = told.hurts[0];
  EXPECT_FLOAT_EQ(hurt.amount, c->attackDamage);
  // The first blow falls on a player at full health, so what remains is the maximum less one
  // attack.
  EXPECT_FLOAT_EQ(hurt.hitPoints, k.player->maxHitPoints - c->attackDamage);
  ASSERT_TRUE(hurt.from.has_value());
  EXPECT_LT(glm::length(*hurt.from - c->Position()), 0.5f);
  EXPECT_EQ(hurt.attacker, c->Object().GetComponent<kit::EnemyHealth>()->Serial());

  // A blow from nowhere (the driver's) has no source; a blow of nothing is no blow.
  c->Stop();
  // This ends the use of the reference taken above, which pointed into the list. No frame runs
  // after it, so only the two direct calls can add entries.
  told.hurts.clear();
  k.player->TakeDamage(5);
  k.player->TakeDamage(0);
  ASSERT_EQ(told.hurts.size(), 1u);
  EXPECT_FALSE(told.hurts[0].from.has_value());
  EXPECT_EQ(told.hurts[0].attacker, 0u);
}

TEST_F(WeaponTest, SwitchesReloadsAndPickupsAreTold) {
  StartArmed();
  Told told(k);
  k.weapons->StartSwitch(1);
  Seconds(1.0);
  ASSERT_EQ(told.switches.size(), 1u);
  EXPECT_EQ(told.switches[0].from, 0);
  EXPECT_EQ(told.switches[0].to, 1);

  kit::Weapon& rifle = *k.weapons->WeaponAt(1);
  // The rifle holds 30, so a reload from 10 moves 20 rounds.
  rifle.ammo = 10;
  ASSERT_TRUE(k.weapons->Reload());
  ASSERT_EQ(told.reloads.size(), 1u);
  EXPECT_EQ(told.reloads[0].weapon, 1);
  EXPECT_FLOAT_EQ(told.reloads[0].seconds, rifle.reloadTime);
  Seconds(rifle.reloadTime + 0.1);
  ASSERT_EQ(told.reloadsEnded.size(), 1u);
  EXPECT_TRUE(told.reloadsEnded[0].finished);
  EXPECT_EQ(told.reloadsEnded[0].rounds, 20);

  // One cut short by a switch ends unfinished, having moved nothing.
  rifle.ammo = 10;
  ASSERT_TRUE(k.weapons->Reload());
  k.weapons->StartSwitch(0);
  // No frame has run since the switch was asked for: the reload is ended, and told as ended,
  // inside that call.
  ASSERT_EQ(told.reloadsEnded.size(), 2u);
  EXPECT_FALSE(told.reloadsEnded[1].finished);
  EXPECT_EQ(told.reloadsEnded[1].rounds, 0);
  // Lets the pistol come up before the enemy dies, so that the drop is one pistol magazine of 7
  // and not rifle rounds.
  Seconds(1.0);

  kit::EnemyHealth& dropper = Dummy(k.player->Position() + glm::vec3(4, 0, 0));
  dropper.dropMagazines = 1.0f;
  dropper.Die();
  k.player->SetPosition(dropper.Object().WorldPosition());
  Tick(2);
  ASSERT_EQ(told.pickups.size(), 1u);
  EXPECT_EQ(told.pickups[0].what, "ammo");
  EXPECT_EQ(told.pickups[0].amount, 7);
  EXPECT_EQ(told.pickups[0].weapon, "M1911");
  // The second "switched" comes after the "reloaded" of the reload that was cut short: a switch
  // drops the reload when it is asked for, but is told only later.
  EXPECT_EQ(told.order, (std::vector<std::string>{"switched", "reload", "reloaded", "reload", "reloaded", "switched",
                                                  "killed", "pickup"}));
}

}  // namespace
}  // namespace kittest
