// Enemy spawners: the order around the two hooks, counting a death once, and the spawn rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit_scene.h"

namespace kittest {
namespace {

using engine::SceneObject;

// Compares objects by address. The reference is tested first because an entry whose enemy has been
// destroyed must not be followed.
bool Listed(const kit::EnemySpawner& sp, const SceneObject& monster) {
  return std::any_of(sp.liveEnemies.begin(), sp.liveEnemies.end(),
                     [&](const engine::Ref<kit::EnemyController>& r) { return r && &r->Object() == &monster; });
}

// Needs a live reference to an enemy that has an EnemyHealth; neither is checked, so callers first
// make sure that the list holds the entry they pass.
kit::EnemyHealth& HealthOf(const engine::Ref<kit::EnemyController>& c) {
  return *c->Object().GetComponent<kit::EnemyHealth>();
}

// ---- spawning ----

TEST_F(KitTest, SpawnHookRunsLastWithTheEnemyListedCountedAndStarted) {
  StartArena();
  QuietSpawners();
  // What one call of the hook saw. The values are copied inside the hook, because the counts and
  // the list change as soon as the next enemy is made.
  struct Seen {
    bool listedLast, isLastSpawned, begun, ownSpawner;
    int spawnedCount;
    glm::vec3 position;
  };
  std::vector<Seen> seen;
  // Both spawners write to the one list, which therefore also records the order between them. The
  // spawner pointer is captured by value, since the loop variable is gone by the time the hook
  // runs.
  for (kit::EnemySpawner* sp : {k.spawnerA, k.spawnerB})
    sp->onSpawned.Add([&seen, sp](SceneObject& monster) {
      auto* c = monster.GetComponent<kit::EnemyController>();
      seen.push_back({!sp->liveEnemies.empty() && sp->liveEnemies.back().Is(c), sp->lastSpawned.Is(&monster),
                      c->Begun(), c->spawner.Is(sp), sp->spawnedCount, c->Position()});
    });
  // Two from A and one from B make the three entries expected below. With no delay A can spawn in
  // consecutive frames, so five frames leave some to spare.
  k.spawnerA->SetQuota(2);
  k.spawnerB->SetQuota(1);
  k.spawnerA->spawnDelay = 0;
  Tick(5);

  ASSERT_EQ(seen.size(), 3u);
  // Frame order: A then B in the first frame, A's second in the next.
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.listedLast);
    EXPECT_TRUE(s.isLastSpawned);
    EXPECT_TRUE(s.begun);
    EXPECT_TRUE(s.ownSpawner);
  }
  // Entry 0 is A's first enemy, entry 1 is B's and entry 2 is A's second, so A's own count goes
  // from 1 to 2.
  EXPECT_EQ(seen[0].spawnedCount, 1);
  EXPECT_EQ(seen[2].spawnedCount, 2);
  // A spawns at its own position, B at the first point of its waypoint group.
  EXPECT_NEAR(seen[0].position.x, kSpawnA.x, 0.5f);
  EXPECT_NEAR(seen[0].position.z, kSpawnA.z, 0.5f);
  EXPECT_NEAR(seen[1].position.x, kWaypointB.x, 0.5f);
  EXPECT_NEAR(seen[1].position.z, kWaypointB.z, 0.5f);
}

TEST_F(KitTest, NothingSpawnsWhileGameTimeStandsStill) {
  StartArena();
  QuietSpawners();
  k.spawnerA->SetQuota(2);
  k.spawnerA->spawnDelay = 0;
  e.Time().timeScale = 0;
  // With no delay, 30 running frames would be more than enough for both enemies, so a count of 0
  // shows that stopped time holds the spawner back.
  Tick(30);
  EXPECT_EQ(k.spawnerA->spawnedCount, 0);
  e.Time().timeScale = 1;
  e.Time().suspended = true;  // under an ad, whatever the scale
  Tick(30);
  EXPECT_EQ(k.spawnerA->spawnedCount, 0);
  e.Time().suspended = false;
  Tick(3);
  // Both enemies come once time runs again: the stopped frames used up none of the quota.
  EXPECT_EQ(k.spawnerA->spawnedCount, 2);
}

// One set of spawn rules. The limit caps the enemies alive at once and the quota caps the total
// made; a quota of 0 or below sets no total, which leaves the limit as the only cap.
struct RuleCase {
  const char* name;
  int limit, quota;
  float delay;
  bool paused;
  double seconds;
  int expectSpawned;
};
std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.name; }

class SpawnRules : public KitTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SpawnRules, LimitQuotaDelayAndPause) {
  const RuleCase& c = GetParam();
  StartArena();
  QuietSpawners();
  kit::EnemySpawner& sp = *k.spawnerA;
  sp.SetQuota(c.quota);
  sp.limit = c.limit;
  sp.spawnDelay = c.delay;
  sp.paused = c.paused;
  Seconds(c.seconds);
  EXPECT_EQ(sp.spawnedCount, c.expectSpawned);
  // Nobody dies during these runs, so the number alive equals the number made.
  EXPECT_EQ(int(sp.liveEnemies.size()), c.expectSpawned);
}

// In each row one rule decides: a limit of 2 holds with no quota, a quota of 3 ends things below a
// limit of 5, and a limit of 4 fills up under a negative quota. In the delay row the limit of 10
// is out of reach, so only the time counts.
INSTANTIATE_TEST_SUITE_P(Cases, SpawnRules,
                         ::testing::Values(RuleCase{"LimitCapsTheLiving", 2, 0, 0.0f, false, 1.0, 2},
                                           RuleCase{"QuotaEndsSpawning", 5, 3, 0.0f, false, 1.0, 3},
                                           RuleCase{"NegativeQuotaHasNoEnd", 4, -1, 0.0f, false, 1.0, 4},
                                           // spawns at the first frame, then 1 s and 2 s later
                                           RuleCase{"DelayBetweenSpawns", 10, 0, 1.0f, false, 2.5, 3},
                                           RuleCase{"PausedSpawnsNothing", 5, 0, 0.0f, true, 1.0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitTest, ADeathFreesAPlaceUnderTheLimit) {
  StartArena();
  QuietSpawners();
  kit::EnemySpawner& sp = *k.spawnerA;
  sp.SetQuota(0);
  sp.limit = 2;
  sp.spawnDelay = 0;
  Tick(5);
  ASSERT_EQ(sp.spawnedCount, 2);
  kit::KillOldest(e, 1);
  Tick(2);
  // The limit is on the living, not on the total: two were made, one died, and the third brings
  // the list back to two.
  EXPECT_EQ(sp.spawnedCount, 3);
  EXPECT_EQ(sp.liveEnemies.size(), 2u);
}

TEST_F(KitTest, EnemyDestroyedWithoutDyingLeavesTheListAndFreesItsPlace) {
  StartArena();
  QuietSpawners();
  kit::EnemySpawner& sp = *k.spawnerA;
  int died = 0;
  sp.onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++died; });
  sp.SetQuota(0);
  sp.limit = 1;
  sp.spawnDelay = 0;
  Tick(2);
  ASSERT_EQ(sp.spawnedCount, 1);
  // Destroying the object skips the death path: the death hook stays silent, yet the place under
  // the limit of 1 is freed and a second enemy is made.
  e.Destroy(*sp.lastSpawned);
  Tick(3);
  EXPECT_EQ(sp.spawnedCount, 2);
  EXPECT_EQ(sp.liveEnemies.size(), 1u);
  EXPECT_EQ(died, 0);
}

// ---- deaths ----

TEST_F(KitTest, DeathHookSeesTheEnemyStillListedThenTheEntryGoesAndTheWaveCounts) {
  StartArena();
  Tick(3);  // wave 0: A makes 2, B makes 1
  kit::EnemySpawner& sp = *k.spawnerA;
  ASSERT_TRUE(RunUntil([&] { return sp.liveEnemies.size() == 2; }, 600));
  // The objects are remembered before the death, because removing entry 0 moves the later enemy
  // into its place.
  SceneObject* earlier = &sp.liveEnemies[0]->Object();
  SceneObject* later = &sp.liveEnemies[1]->Object();

  std::vector<SceneObject*> died;
  bool listedInHook = false;
  // Starts at a value the count cannot have, so a hook that did not run cannot pass for one that
  // saw 0 kills.
  int killedInHook = -1;
  sp.onMonsterKilled.Add([&](const kit::MonsterKilled& killed) {
    died.push_back(killed.object);
    listedInHook = Listed(sp, *killed.object);
    killedInHook = k.waves->killedCount;
  });
  // No frame runs between this call and the checks: the hook, the removal from the list and the
  // wave's count all happen inside Die, in that order.
  HealthOf(sp.liveEnemies[0]).Die();

  ASSERT_EQ(died, std::vector<SceneObject*>{earlier});
  EXPECT_TRUE(listedInHook);
  EXPECT_EQ(killedInHook, 0);
  EXPECT_EQ(k.waves->killedCount, 1);
  ASSERT_EQ(sp.liveEnemies.size(), 1u);
  EXPECT_EQ(&sp.liveEnemies[0]->Object(), later);
  EXPECT_FALSE(k.waves->Changing());  // 1 of 3
}

// One way of killing. The rows use lambdas without captures, which convert to this plain function
// pointer.
struct KillCase {
  const char* name;
  void (*kill)(kit::EnemyHealth&);
};
std::ostream& operator<<(std::ostream& os, const KillCase& c) { return os << c.name; }

class DoubleReport : public KitTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(DoubleReport, CountsOneKill) {
  StartArena();
  Tick(3);
  kit::EnemySpawner& sp = *k.spawnerA;
  ASSERT_TRUE(RunUntil([&] { return sp.liveEnemies.size() == 2; }, 600));
  int died = 0;
  sp.onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++died; });
  kit::EnemyHealth& h = HealthOf(sp.liveEnemies[0]);
  // The health reference stays usable after the kill, because no frame runs before the checks and
  // a dead body is removed only later.
  GetParam().kill(h);
  EXPECT_EQ(died, 1);
  EXPECT_EQ(k.waves->killedCount, 1);
  EXPECT_EQ(sp.liveEnemies.size(), 1u);
  EXPECT_TRUE(h.Dead());
}

// Each row tries to report the same death by a different path. Whatever the path, the spawner must
// go from two living enemies to one and the wave must count 1, or waves would end early.
INSTANTIATE_TEST_SUITE_P(
    Paths, DoubleReport,
    ::testing::Values(KillCase{"PlainThenRagdoll", [](kit::EnemyHealth& h) { h.Die(); h.DieRagdoll(); }},
                      KillCase{"PlainTwice", [](kit::EnemyHealth& h) { h.Die(); h.Die(); }},
                      // a killing hit dies plainly and then goes limp
                      KillCase{"KillingHit", [](kit::EnemyHealth& h) { h.ApplyDamage(1000); }},
                      KillCase{"HitsOnTheDead", [](kit::EnemyHealth& h) {
                                 h.ApplyDamage(1000);
                                 h.ApplyDamage(1000);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitTest, KillOldestBothPathsAlsoCountsOnceAndTheBodyGoesLater) {
  StartArena();
  Tick(3);
  ASSERT_TRUE(RunUntil([&] { return k.spawnerA->liveEnemies.size() == 2; }, 600));
  int died = 0;
  k.spawnerA->onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++died; });
  // A reference that can tell whether its object still exists; a plain pointer could not be asked
  // once the body is gone.
  engine::Ref<SceneObject> oldest = &k.spawnerA->liveEnemies[0]->Object();
  ASSERT_TRUE(kit::KillOldestBothPaths(e));
  EXPECT_EQ(died, 1);
  EXPECT_EQ(k.waves->killedCount, 1);
  EXPECT_TRUE(oldest->GetComponent<kit::EnemyHealth>()->Ragdoll());
  // The body is still there 1.5 s after the death and gone by 2.5 s, so its removal falls between
  // the two.
  Seconds(1.5);
  EXPECT_TRUE(oldest.alive());
  Seconds(1.0);
  EXPECT_FALSE(oldest.alive());
}

// Two ways of having no wave to count for: the spawner's link to the manager is cleared, or the
// link stays but the manager is disabled.
struct NoCountCase {
  const char* name;
  bool attachManager;
};
std::ostream& operator<<(std::ostream& os, const NoCountCase& c) { return os << c.name; }

class DeathWithoutWaves : public KitTest, public ::testing::WithParamInterface<NoCountCase> {};

TEST_P(DeathWithoutWaves, StillReportsButCountsNothing) {
  StartArena();
  QuietSpawners();  // the wave manager is disabled here
  kit::EnemySpawner& sp = *k.spawnerA;
  if (!GetParam().attachManager) sp.waveManager = nullptr;
  k.waves->killedCount = 5;
  // Five of six kills are set up, so a single counted death would complete the wave. That makes
  // both checks at the end sensitive to one wrong count.
  k.waves->enemiesToSpawn = 6;
  int died = 0;
  sp.onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++died; });
  // A direct Spawn call still makes an enemy here, although the spawners have been quieted.
  ASSERT_NE(sp.Spawn(), nullptr);
  kit::KillOldest(e, 1);
  EXPECT_EQ(died, 1);
  EXPECT_TRUE(sp.liveEnemies.empty());
  EXPECT_EQ(k.waves->killedCount, 5);
  EXPECT_FALSE(k.waves->Changing());
}

INSTANTIATE_TEST_SUITE_P(Cases, DeathWithoutWaves,
                         ::testing::Values(NoCountCase{"NoWaveManager", false}, NoCountCase{"DisabledWaveManager", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitTest, DeathsOfEnemiesASpawnerDidNotMakeAreIgnored) {
  StartArena();
  QuietSpawners();
  int diedA = 0, diedB = 0;
  k.spawnerA->onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++diedA; });
  k.spawnerB->onMonsterKilled.Add([&](const kit::MonsterKilled&) { ++diedB; });
  kit::EnemyController* fromA = k.spawnerA->Spawn();
  ASSERT_NE(fromA, nullptr);
  // B is told of a death it has no entry for: its hook stays silent, and A keeps its enemy because
  // the report did not go to A.
  k.spawnerB->ReportDeath(*fromA);
  EXPECT_EQ(diedB, 0);
  EXPECT_EQ(k.spawnerA->liveEnemies.size(), 1u);

  // A monster placed by hand belongs to no spawner.
  SceneObject& loose = e.CopyTemplate(*k.enemyTemplate, nullptr);
  loose.SetActive(true);
  loose.GetComponent<kit::EnemyHealth>()->ApplyDamage(1000);
  // The loose enemy takes a killing hit, but neither spawner reports it and A's list keeps its one
  // entry.
  EXPECT_EQ(diedA + diedB, 0);
  EXPECT_EQ(k.spawnerA->liveEnemies.size(), 1u);
}

TEST_F(KitTest, ABrokenTemplateSpawnsNothingAndSaysSo) {
  StartArena();
  QuietSpawners();
  // An object without any enemy component, switched off, to stand in the template's place.
  SceneObject& bare = e.ActiveScene()->CreateRoot("Bare");
  bare.SetActive(false);
  k.spawnerA->enemyTemplate = &bare;
  int spawned = 0;
  k.spawnerA->onSpawned.Add([&](SceneObject&) { ++spawned; });
  k.spawnerA->SetQuota(0);
  Seconds(0.5);
  EXPECT_EQ(spawned, 0);
  EXPECT_TRUE(k.spawnerA->liveEnemies.empty());
  // Must come before the next check, since front() on an empty list is undefined.
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().front().find("makes no enemy"), std::string::npos);
}

}  // namespace
}  // namespace kittest
