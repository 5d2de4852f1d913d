#include "scenes/map/map_waves.h"

#include <algorithm>

namespace scenes {
namespace {

// The first level: {2, 1}, {2, 2}, {3, 2}, then each level adds a monster to every wave and a
// wave every third level, within these bounds.
constexpr int kFirstWaves = 3;
constexpr int kMostWaves = 6;
constexpr int kMostPerWave = 12;

// The first level's monster, and how much each later level adds.
constexpr kit::EnemySettings kFirstMonster{.hitPoints = 100,
                                           .moveSpeed = 2.5f,
                                           .attackRange = 1.6f,
                                           .attackDamage = 8,
                                           .attackCooldown = 1.2f,
                                           .heads = 3,
                                           .bodies = 2,
                                           .legs = 2,
                                           // One magazine of the gun in hand: the pistol's 40
                                           // rounds alone leave too little room for misses.
                                           .dropMagazines = 1.0f};
constexpr float kHitPointsPerLevel = 8.0f;
constexpr float kSpeedPerLevel = 0.06f;  // at the top still slower than the player's 4
constexpr float kDamagePerLevel = 0.5f;

}  // namespace

MapLevel MapLevelFor(int levelIndex) {
  const int l = std::clamp(levelIndex, 0, kTopLevelIndex);
  MapLevel m;
  const int waves = std::min(kFirstWaves + l / 3, kMostWaves);
  for (int w = 0; w < waves; ++w) {
    const int total = std::min(kFirstWaves + w + l, kMostPerWave);
    m.waves.push_back({(total + 1) / 2, total / 2});
  }
  m.monster = kFirstMonster;
  m.monster.hitPoints += kHitPointsPerLevel * float(l);
  m.monster.moveSpeed += kSpeedPerLevel * float(l);
  m.monster.attackDamage += kDamagePerLevel * float(l);
  m.spawnerLimit = 4 + l / 5;
  return m;
}

}  // namespace scenes
