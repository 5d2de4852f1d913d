/*
 * Checks what the hooks carry from the kit's spawner, enemies and weapon set into the level. A
 * spawned enemy gets a marker on the map; its death removes that marker, counts one kill and pays
 * 100, with 50 more when the killing hit was to the head. The weapon set takes what it carries and
 * which weapon comes first from the saved lock records and selection. Hooks are attached while the
 * scene is built, and the records are written before StartLevel, because the set reads them as it
 * starts.
 */
#include "game/level/kit_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/enemy.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/weapons.h"
#include "level_fixture.h"

namespace {

using leveltest::LevelTest;
using leveltest::RigOptions;

// ---- spawn and death ----

class SpawnerHooksTest : public LevelTest {
 protected:
  void StartWithSpawner(bool withWaveManager = false) {
    RigOptions opt;
    opt.waves = {{10}};
    opt.extra = [this, withWaveManager](engine::Scene& s, leveltest::Rig&) {
      tmpl_ = &kit::MakeEnemyTemplate(s, "Zombie");
      spawner_ = &s.CreateRoot("Spawner").AddComponent<kit::EnemySpawner>();
      spawner_->enemyTemplate = tmpl_;
      spawner_->paused = true;  // the tests spawn by hand
      // Looks up the rig's own wave manager, so the object named Waves must already exist when
      // this callback runs.
      if (withWaveManager) spawner_->waveManager = s.Find("Waves")->GetComponent<kit::WaveManager>();
      // Attached once the spawner is set up and before the scene runs, so no spawn can go by
      // unseen.
      game::AttachSpawnerHooks(*spawner_);
    };
    StartLevel(opt);
  }
  kit::EnemyHealth& Spawn() {
    kit::EnemyController* c = spawner_->Spawn();
    EXPECT_NE(c, nullptr);
    return *c->Object().GetComponent<kit::EnemyHealth>();
  }
  std::vector<engine::SceneObject*> MarkedEnemies() const {
    std::vector<engine::SceneObject*> out;
    // Entries whose marker is gone are skipped; the others keep the order of the list, which the
    // tests compare with the order of spawning.
    for (auto& m : rig.map->EnemyMiniList)
      if (auto* item = m.get()) out.push_back(item->monsterObj.get());
    return out;
  }

  engine::SceneObject* tmpl_ = nullptr;
  kit::EnemySpawner* spawner_ = nullptr;
};

TEST_F(SpawnerHooksTest, SpawnAddsAMarkerAndTheEarlierDeathRemovesOnlyItsOwn) {
  StartWithSpawner();
  kit::EnemyHealth& first = Spawn();
  kit::EnemyHealth& second = Spawn();
  ASSERT_EQ(MarkedEnemies(), (std::vector<engine::SceneObject*>{&first.Object(), &second.Object()}));
  EXPECT_EQ(rig.map->EnemyMiniList[0]->healthSc.get(), &first);

  // Kills the older of the two, so a removal that simply took the last marker would be caught.
  first.Die();
  EXPECT_EQ(MarkedEnemies(), (std::vector<engine::SceneObject*>{&second.Object()}));
  EXPECT_EQ(rig.level->DeadEnemyNum, 1);
  EXPECT_EQ(rig.level->currHeadNum, 0);  // no hit killed it, so no headshot
}

TEST_F(SpawnerHooksTest, AKillByAHeadHitIsAHeadshotWithBothPayments) {
  StartWithSpawner();
  kit::EnemyHealth& body = Spawn();
  kit::EnemyHealth& head = Spawn();
  const int cash = data().Cash();
  // Empties the record of played sounds, so the count at the end covers these hits only.
  platform_.Audio().TakeOneShots();
  // The hit that kills decides: this head hit leaves the enemy alive, and the body hit after it
  // makes the kill an ordinary one worth 100.
  body.ApplyDamage(40, true);  // a head hit that does not kill
  body.ApplyDamage(1000);      // the body hit that does
  EXPECT_EQ(rig.level->currHeadNum, 0);
  EXPECT_EQ(data().Cash(), cash + 100);

  head.ApplyDamage(1000, true);
  EXPECT_EQ(rig.level->DeadEnemyNum, 2);
  EXPECT_EQ(rig.level->currHeadNum, 1);
  EXPECT_EQ(data().Cash(), cash + 100 + 100 + 50);
  std::vector<std::string> clips;
  for (const auto& shot : platform_.Audio().TakeOneShots()) clips.push_back(shot.clip);
  // Two kills and two head hits, yet one clip: it belongs to the headshot kill alone.
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "BaoTou"), 1);
}

TEST_F(SpawnerHooksTest, DeathReportedOnBothPathsCountsOnce) {
  StartWithSpawner();
  kit::EnemyHealth& a = Spawn();
  kit::EnemyHealth& b = Spawn();
  const int cash = data().Cash();
  a.Die();
  // The second way to die, reported for an enemy already counted; the cash must stay at 100 over
  // the start, not 200.
  a.DieRagdoll();
  EXPECT_EQ(rig.level->DeadEnemyNum, 1);
  EXPECT_EQ(data().Cash(), cash + 100);
  EXPECT_EQ(MarkedEnemies(), (std::vector<engine::SceneObject*>{&b.Object()}));
}

TEST_F(SpawnerHooksTest, EnemyNoSpawnerMadeHasNoMarkerAndNoKill) {
  StartWithSpawner();
  // Copies the template directly instead of going through Spawn, so the spawner's hook never
  // learns of this enemy.
  engine::SceneObject& stray = engine().CopyTemplate(*tmpl_, nullptr);
  stray.SetActive(true);
  platform_.Frames(1);
  stray.GetComponent<kit::EnemyHealth>()->Die();
  EXPECT_TRUE(rig.map->EnemyMiniList.empty());
  EXPECT_EQ(rig.level->DeadEnemyNum, 0);
}

TEST_F(SpawnerHooksTest, KillWithoutALiveWaveManagerStillReachesTheLevelAndTheMap) {
  for (bool withWaves : {false, true}) {  // none, or the rig's switched-off one
    SCOPED_TRACE(withWaves ? "switched-off wave manager" : "no wave manager");
    // Each round starts a new level, so the kill count begins at 0 again.
    StartWithSpawner(withWaves);
    kit::EnemyHealth& e = Spawn();
    e.Die();
    EXPECT_EQ(rig.level->DeadEnemyNum, 1);
    EXPECT_TRUE(rig.map->EnemyMiniList.empty());
    // The wave manager counts nothing in either round, while the level and the map above were
    // still told.
    EXPECT_EQ(engine().ActiveScene()->Find("Waves")->GetComponent<kit::WaveManager>()->killedCount, 0);
  }
}

// ---- the weapon set's start ----

struct WeaponCase {
  // Also becomes the test's name, once the characters a name may not hold are replaced.
  const char* what;
  std::vector<std::string> unlocked;
  std::string selection;
  // This and expected are positions in kNames.
  int firstWeapon;
  int expected;
};

// The order matters: weapons are added in it, so M1911 is 0, AssaultRifle2 is 1, JTL is 2 and
// Shotgun12 is 3.
constexpr const char* kNames[] = {"M1911", "AssaultRifle2", "JTL", "Shotgun12"};

class WeaponHookTest : public LevelTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(WeaponHookTest, CarriesUnlockedWeaponsAndStartsWithTheSelection) {
  const WeaponCase& c = GetParam();
  kit::WeaponSet* set = nullptr;
  RigOptions opt;
  opt.extra = [&](engine::Scene& s, leveltest::Rig&) {
    kit::PlayerRig shooter = kit::BuildPlayerRig(s.CreateRoot("Shooter"), nullptr);
    set = shooter.weapons;
    for (const char* n : kNames) kit::AddWeapon(*set, n).carried = true;  // the records decide, not this
    set->firstWeapon = c.firstWeapon;
    game::AttachWeaponSetHook(*set);
  };
  // The records are read when the set starts, so they are written before the scene runs.
  for (const std::string& n : c.unlocked) game::DataManager::Instance().SetWeaponLockState(n, false);
  game::DataManager::Instance().SetWeaponItemSelect(c.selection);
  StartLevel(opt, 1);
  ASSERT_TRUE(set->StartedUp());
  for (int i = 0; i < set->Count(); ++i) {
    const bool unlocked = std::find(c.unlocked.begin(), c.unlocked.end(), kNames[i]) != c.unlocked.end();
    EXPECT_EQ(set->WeaponAt(i)->carried, unlocked) << kNames[i];
  }
  // Catches a row that unlocks a name missing from kNames, which the loop above would pass over.
  EXPECT_EQ(set->CarriedCount(), static_cast<int>(c.unlocked.size()));
  // Lets the starting weapon come to hand before its index is read.
  platform_.RunFor(1);
  EXPECT_EQ(set->CurrentIndex(), c.expected);
}

// The rows labelled empty use firstWeapon if it is carried. A named selection that is unknown or
// locked ignores firstWeapon and gives the lowest carried weapon: "Crossbow" with weapons 0 and 2
// carried and firstWeapon 2 expects 0. With nothing carried the answer is 0. Names are matched by
// exact case, so "jtl" counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Records, WeaponHookTest,
    ::testing::Values(WeaponCase{"empty, first carried", {"M1911", "JTL"}, "", 2, 2},
                      WeaponCase{"empty, first locked", {"M1911", "JTL"}, "", 1, 0},
                      WeaponCase{"empty, first and weapon 0 locked", {"JTL"}, "", 1, 2},
                      WeaponCase{"empty, nothing carried", {}, "", 3, 0},
                      WeaponCase{"unknown", {"M1911", "JTL"}, "Crossbow", 2, 0},
                      WeaponCase{"unknown, weapon 0 locked", {"Shotgun12"}, "Crossbow", 0, 3},
                      WeaponCase{"other case", {"M1911", "JTL"}, "jtl", 2, 0},
                      // Chosen in the armoury, never bought: not taken into the level.
                      WeaponCase{"locked selection", {"M1911"}, "AssaultRifle2", 0, 0},
                      WeaponCase{"locked selection, weapon 0 locked", {"JTL"}, "AssaultRifle2", 0, 2},
                      WeaponCase{"locked selection, nothing carried", {}, "AssaultRifle2", 0, 0},
                      WeaponCase{"unlocked selection", {"M1911", "Shotgun12"}, "Shotgun12", 0, 3}),
    [](const auto& info) {
      std::string n = info.param.what;
      // GoogleTest accepts only letters, digits and underscores here, and the names must stay
      // unique after the change. The cast is needed because isalnum is undefined for negative char
      // values.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(ChooseStartWeapon, LowestIndexOfADuplicateNameAndAFirstWeaponOutOfRange) {
  const std::vector<std::string> names{"A", "B", "B"};
  const std::vector<bool> carried{false, true, true};
  // "B" stands at 1 and 2, both carried, and the lower one wins.
  EXPECT_EQ(game::ChooseStartWeapon(names, carried, 0, "B"), 1);
  // Out of range is not carried: the first carried weapon.
  EXPECT_EQ(game::ChooseStartWeapon(names, carried, 7, ""), 1);
  EXPECT_EQ(game::ChooseStartWeapon(names, carried, -1, ""), 1);
  // The lowest of the name is the selection; locked, it gives way to the first carried weapon.
  EXPECT_EQ(game::ChooseStartWeapon(names, {true, false, true}, 0, "B"), 0);
  // With no weapons at all the result is still 0, although no weapon has that index.
  EXPECT_EQ(game::ChooseStartWeapon({}, {}, 0, "A"), 0);
}

}  // namespace
