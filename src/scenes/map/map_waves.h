#pragma once
// What each level of "Map" holds: its waves and how tough its monsters are. Level index 0 is
// the first level; later ones bring more monsters in more waves, tougher and faster, up to a
// top level after which every level plays the same.
#include <cstdint>
#include <vector>

#include "kit/enemy.h"

namespace scenes {

struct MapLevel {
  // Monsters per spawner (two) in each wave; the level's enemy total is their sum.
  std::vector<std::vector<int32_t>> waves;
  kit::EnemySettings monster;  // the catalogue's walker at this level
  int spawnerLimit = 4;  // monsters alive at once, per spawner
};

// From this index on the levels stop growing.
inline constexpr int kTopLevelIndex = 15;

// Any index: negative ones play as the first level.
MapLevel MapLevelFor(int levelIndex);

}  // namespace scenes
