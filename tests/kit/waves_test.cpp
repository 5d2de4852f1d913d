// The wave manager: three waves in turn, the break between them, and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_scene.h"

namespace kittest {
namespace {

int LiveCount(const kit::EnemySpawner& sp) { return int(sp.liveEnemies.size()); }

TEST_F(KitTest, WavesRunInTurnAfterABreakAndStopAfterTheLast) {
  StartArena();
  for (kit::EnemySpawner* sp : {k.spawnerA, k.spawnerB}) sp->spawnDelay = 0.2f;
  EXPECT_EQ(k.waves->TotalEnemies(), 7);
  Tick();
  const std::vector<std::vector<int>> waves = {{2, 1}, {1, 2}, {1, 0}};
  for (int w = 0; w < 3; ++w) {
    SCOPED_TRACE(w);
    ASSERT_EQ(k.waves->currentWave, w);
    EXPECT_EQ(k.waves->killedCount, 0);
    EXPECT_EQ(k.waves->enemiesToSpawn, waves[w][0] + waves[w][1]);
    EXPECT_EQ(k.spawnerB->paused, waves[w][1] == 0);
    // Each spawner makes its count for the wave and then stops.
    Seconds(2.0);
    EXPECT_EQ(LiveCount(*k.spawnerA), waves[w][0]);
    EXPECT_EQ(LiveCount(*k.spawnerB), waves[w][1]);

    kit::KillOldest(e, 100);
    EXPECT_EQ(k.waves->killedCount, k.waves->enemiesToSpawn);
    EXPECT_TRUE(k.waves->Changing());
    Seconds(2.8);
    EXPECT_EQ(k.waves->currentWave, w) << "the break lasts 3 s";
    Seconds(0.4);
  }
  EXPECT_TRUE(k.waves->Finished());
  EXPECT_FALSE(k.waves->IsEnabled());
  EXPECT_EQ(k.waves->currentWave, 2);
  Seconds(3.0);
  EXPECT_EQ(LiveCount(*k.spawnerA) + LiveCount(*k.spawnerB), 0);
}

// With a count before the first wave nothing spawns until it ends; each wave is told as it
// comes (the count, each break) and as it starts, with how many it makes.
TEST_F(KitTest, TheFirstWaveWaitsForTheCountAndEveryWaveIsTold) {
  StartArena();
  for (kit::EnemySpawner* sp : {k.spawnerA, k.spawnerB}) sp->spawnDelay = 0.2f;
  k.waves->firstWaveDelay = 3.0f;
  std::vector<std::string> told;
  engine::Connections c;
  c += k.waves->onWaveComing.Connect([&](const kit::WaveComing& w) {
    told.push_back("coming " + std::to_string(w.wave) + "/" + std::to_string(w.waves) + " in " +
                   std::to_string(int(w.seconds)) + " at " + std::to_string(int(e.Time().time * 10 + 0.5)));
  });
  c += k.waves->onWaveStarted.Connect([&](const kit::WaveStarted& w) {
    told.push_back("started " + std::to_string(w.wave) + " of " + std::to_string(w.enemies) + " at " +
                   std::to_string(int(e.Time().time * 10 + 0.5)));
  });
  Tick();
  EXPECT_FALSE(k.waves->Started());
  Seconds(2.9);
  EXPECT_EQ(LiveCount(*k.spawnerA) + LiveCount(*k.spawnerB), 0) << "nothing moves during the count";
  Seconds(0.2);
  EXPECT_TRUE(k.waves->Started());
  Seconds(1.0);
  EXPECT_EQ(LiveCount(*k.spawnerA) + LiveCount(*k.spawnerB), 3);
  kit::KillOldest(e, 3);
  for (int w = 1; w < 3; ++w) {
    Seconds(3.5);
    kit::KillOldest(e, 100);
  }
  Seconds(3.5);
  EXPECT_TRUE(k.waves->Finished());
  EXPECT_EQ(told, (std::vector<std::string>{"coming 0/3 in 3 at 0", "started 0 of 3 at 30", "coming 1/3 in 3 at 41",
                                            "started 1 of 3 at 71", "coming 2/3 in 3 at 76", "started 2 of 1 at 106"}));
}

TEST_F(KitTest, AKillDuringTheBreakDoesNotSkipAWave) {
  StartArena();
  for (kit::EnemySpawner* sp : {k.spawnerA, k.spawnerB}) sp->spawnDelay = 0.2f;
  Tick();
  Seconds(1.0);
  ASSERT_EQ(LiveCount(*k.spawnerA) + LiveCount(*k.spawnerB), 3);
  ASSERT_NE(k.spawnerA->Spawn(), nullptr);  // one more than the wave asked for
  kit::KillOldest(e, 3);
  ASSERT_TRUE(k.waves->Changing());
  kit::KillOldest(e, 1);  // killed count now passes the wave's number again
  EXPECT_EQ(k.waves->killedCount, 4);
  Seconds(3.5);
  EXPECT_EQ(k.waves->currentWave, 1);
  EXPECT_EQ(k.waves->killedCount, 0);
}

TEST_F(KitTest, AWaveWithNothingToSpawnMovesOnByItself) {
  StartArena();
  k.waves->waves = {{0, 0}, {1, 1}};
  Tick();
  EXPECT_EQ(k.waves->enemiesToSpawn, 0);
  EXPECT_TRUE(k.spawnerA->paused);
  EXPECT_TRUE(k.spawnerB->paused);
  Seconds(3.2);
  EXPECT_EQ(k.waves->currentWave, 1);
  EXPECT_EQ(k.waves->enemiesToSpawn, 2);
  EXPECT_FALSE(k.spawnerA->paused);
}

TEST_F(KitTest, TheChangeEndsWithTheSpawnerThatRanIt) {
  StartArena();
  Tick();
  Seconds(2.5);
  kit::KillOldest(e, 100);
  ASSERT_TRUE(k.waves->Changing());
  // The routine belongs to the spawner that saw the last kill; without it the change is
  // dropped, and the manager must not stay stuck as "changing".
  e.Destroy(k.spawnerA->Object());
  e.Destroy(k.spawnerB->Object());
  Tick();
  EXPECT_FALSE(k.waves->Changing());
  EXPECT_EQ(k.waves->currentWave, 0);
}

}  // namespace
}  // namespace kittest
