// Enemies chasing the player along the navigation mesh: around walls, hitting it in reach,
// following it when it moves, and sharing the re-plan budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit_scene.h"

namespace kittest {
namespace {

float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool InWallFootprint(glm::vec3 p) {
  return p.x > kWallMin.x && p.x < kWallMax.x && p.z > kWallMin.z && p.z < kWallMax.z;
}

class EnemyTest : public KitTest {
 protected:
  // One enemy made by spawner A standing at `at`.
  kit::EnemyController& SpawnAt(glm::vec3 at) {
    k.spawnerA->Object().local.position = at;
    kit::EnemyController* c = k.spawnerA->Spawn();
    EXPECT_NE(c, nullptr);
    return *c;
  }
};

TEST_F(EnemyTest, WalksAroundTheWallToThePlayerAndHitsItOnCooldown) {
  StartArena();
  QuietSpawners();
  Tick();
  kit::EnemyController& enemy = SpawnAt({0, 0, 5});  // the player is at z = -10, across the wall
  const float damage = enemy.attackDamage;
  float widest = 0;
  const bool reached = RunUntil(
      [&] {
        const glm::vec3 p = enemy.Position();
        EXPECT_FALSE(InWallFootprint(p)) << p.x << " " << p.z;
        widest = std::max(widest, std::abs(p.x));
        return k.player->hitPoints < k.player->maxHitPoints;
      },
      60 * 20);
  ASSERT_TRUE(reached);
  EXPECT_GT(widest, kWallMax.x);  // went round an end of the wall
  EXPECT_LE(Flat(enemy.Position(), k.player->Position()), enemy.attackRange + 0.01f);
  EXPECT_LE(enemy.Replans(), 3) << "a still player needs no steady re-planning";

  const int first = enemy.Attacks();
  Seconds(2.5);  // blows at +1 s and +2 s
  EXPECT_EQ(enemy.Attacks() - first, 2);
  EXPECT_FLOAT_EQ(k.player->hitPoints, k.player->maxHitPoints - damage * float(enemy.Attacks()));

  k.player->Kill();
  const int atDeath = enemy.Attacks();
  Seconds(2.0);
  EXPECT_EQ(enemy.Attacks(), atDeath);
}

TEST_F(EnemyTest, FollowsAPlayerThatMoves) {
  StartArena();
  QuietSpawners();
  k.player->hitPoints = k.player->maxHitPoints = 1e6f;
  Tick();
  kit::EnemyController& enemy = SpawnAt({-5, 0, -12});
  ASSERT_TRUE(RunUntil([&] { return enemy.Attacks() > 0; }, 60 * 10));
  const glm::vec3 moved{15, k.player->Position().y, 15};  // north of the wall, east
  k.player->SetPosition(moved);
  ASSERT_TRUE(RunUntil([&] { return Flat(enemy.Position(), moved) <= enemy.attackRange + 0.01f; }, 60 * 15));
  EXPECT_FALSE(InWallFootprint(enemy.Position()));
}

TEST_F(EnemyTest, ReplansShareABudgetPerStep) {
  StartArena();
  QuietSpawners();
  k.world->replansPerStep = 2;
  k.spawnerA->limit = 100;
  Tick();
  std::vector<kit::EnemyController*> enemies;
  for (int i = 0; i < 10; ++i) enemies.push_back(&SpawnAt({-15.0f + 3.0f * float(i), 0, 15}));
  // Every one of them due at every step, once the first re-plans, spread over up to one and a
  // half intervals from the spawn (by a counter that runs across the process), have come due.
  const float spread = 1.5f * enemies.front()->repathInterval;
  for (auto* c : enemies) c->repathInterval = 0;
  Seconds(spread + 0.1);
  auto total = [&] {
    int n = 0;
    for (auto* c : enemies) n += c->Replans();
    return n;
  };
  int before = total();
  int grew = 0;
  for (int f = 0; f < 120; ++f) {
    // A player on the move makes every due enemy want a new path.
    k.player->SetPosition(kPlayerStart + glm::vec3(-6.0f + 0.1f * float(f), 0, 0));
    Tick();
    const int now = total();
    EXPECT_LE(now - before, 2);
    grew += now - before;
    before = now;
  }
  EXPECT_GT(grew, 150);  // the budget is used, step after step
}

class EnemyPackTest : public EnemyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnemyPackTest, SpreadsAroundThePlayerNeverTwoOnOneSpot) {
  const bool apart = GetParam();
  {
    StartArena();
    QuietSpawners();
    k.world->keepApart = apart;
    k.player->hitPoints = k.player->maxHitPoints = 1e6f;
    k.spawnerA->limit = 100;
    Tick();
    // Eight monsters made on the very same spot, south of the wall with the player.
    std::vector<kit::EnemyController*> pack;
    for (int i = 0; i < 8; ++i) pack.push_back(&SpawnAt({-12, 0, -12}));
    Seconds(8.0);
    float closest = 1e9f;
    for (size_t i = 0; i < pack.size(); ++i)
      for (size_t j = i + 1; j < pack.size(); ++j) closest = std::min(closest, Flat(pack[i]->Position(), pack[j]->Position()));
    // Around the player: from one side they fan out over more than a quarter circle.
    std::vector<float> angles;
    for (auto* c : pack) {
      const glm::vec3 d = c->Position() - k.player->Position();
      angles.push_back(std::atan2(d.z, d.x));
      EXPECT_FALSE(InWallFootprint(c->Position()));
    }
    std::sort(angles.begin(), angles.end());
    float gap = angles.front() + 2.0f * 3.14159265f - angles.back();
    for (size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
    if (apart) {
      EXPECT_GE(closest, 2.0f * pack[0]->radius * 0.9f);
      EXPECT_LT(gap, 1.5f * 3.14159265f);
      for (auto* c : pack) EXPECT_GT(c->Attacks(), 0) << "none waits in a queue behind another";
    } else {
      EXPECT_LT(closest, 0.05f) << "the fault this guards against";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Separation, EnemyPackTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("KeptApart") : std::string("Unseparated"); });

TEST_F(EnemyTest, AStoppedOrDeadEnemyStandsStill) {
  StartArena();
  QuietSpawners();
  Tick();
  kit::EnemyController& enemy = SpawnAt({-12, 0, -12});
  Seconds(0.5);
  enemy.Object().GetComponent<kit::EnemyHealth>()->Die();
  const glm::vec3 at = enemy.Position();
  Seconds(1.0);
  EXPECT_EQ(enemy.Position(), at);
}

}  // namespace
}  // namespace kittest
