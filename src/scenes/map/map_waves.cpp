#include "scenes/map/map_waves.h"

#include <algorithm>

#include "game/data/catalogue.h"

namespace scenes {
namespace {

// The first level: {2, 1}, {2, 2}, {3, 2}, then each level adds a monster to every wave and a
// wave every third level, within these bounds.
constexpr int kFirstWaves = 3;
constexpr int kMostWaves = 6;
constexpr int kMostPerWave = 12;

}  // namespace

MapLevel MapLevelFor(int levelIndex) {
  const int l = std::clamp(levelIndex, 0, kTopLevelIndex);
  MapLevel m;
  const int waves = std::min(kFirstWaves + l / 3, kMostWaves);
  for (int w = 0; w < waves; ++w) {
    const int total = std::min(kFirstWaves + w + l, kMostPerWave);
    m.waves.push_back({(total + 1) / 2, total / 2});
  }
  // Every level sends walkers, tougher and faster from level to level (their kind says how much).
  if (const game::MonsterKind* kind = game::Catalogue::Current().FindMonster(game::kWalker)) m.monster = kind->AtLevel(l);
  m.spawnerLimit = 4 + l / 5;
  return m;
}

}  // namespace scenes
