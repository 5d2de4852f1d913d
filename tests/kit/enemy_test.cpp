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

// A crowd of twenty from every side, round a player who stands still: at rest none is inside
// the player (where the camera is), none crosses another, and those that hit stand at their
// reach. With the player moved into the ring, the ones it walked into give way.
TEST_F(EnemyTest, ACrowdSettlesOutsideThePlayerWithNoTwoBodiesCrossing) {
  StartArena();
  QuietSpawners();
  k.player->hitPoints = k.player->maxHitPoints = 1e6f;
  k.spawnerA->limit = 100;
  Tick();
  std::vector<kit::EnemyController*> crowd;
  for (int i = 0; i < 20; ++i) {
    const float a = 0.7f * float(i);
    const float r = 3.0f + 0.4f * float(i % 5);
    crowd.push_back(&SpawnAt(kPlayerStart + glm::vec3(r * std::cos(a), 0, r * std::sin(a))));
  }
  auto check = [&](const char* when) {
    const glm::vec3 me = k.player->Position();
    int hitting = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
      const float d = Flat(crowd[i]->Position(), me);
      EXPECT_GE(d, crowd[i]->radius + k.player->radius) << when << ": monster " << i << " is in the player";
      if (crowd[i]->Heading() == glm::vec3(0.0f) && d <= crowd[i]->attackRange) {
        ++hitting;
        EXPECT_GT(d, crowd[i]->attackRange - 0.1f) << when << ": monster " << i << " was pushed in past its reach";
      }
      for (size_t j = i + 1; j < crowd.size(); ++j)
        EXPECT_GE(Flat(crowd[i]->Position(), crowd[j]->Position()), crowd[i]->radius + crowd[j]->radius - 1e-3f)
            << when << ": monsters " << i << " and " << j << " cross";
    }
    // A ring at reach would hold about twelve; the rest wait behind it, outside.
    EXPECT_GE(hitting, 5) << when;
  };
  Seconds(15.0);
  check("settled");
  const glm::vec3 before = crowd[0]->Position();
  Seconds(1.0);
  EXPECT_LT(Flat(crowd[0]->Position(), before), 0.05f) << "the crowd is at rest";
  // The player steps towards the ring: whoever it walks into gives way.
  const glm::vec3 to = crowd[0]->Position();
  k.player->SetPosition(k.player->Position() + (to - k.player->Position()) * 0.5f);
  Seconds(0.1);
  const glm::vec3 me = k.player->Position();
  for (size_t i = 0; i < crowd.size(); ++i)
    EXPECT_GE(Flat(crowd[i]->Position(), me), crowd[i]->radius + k.player->radius) << "monster " << i;
}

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
