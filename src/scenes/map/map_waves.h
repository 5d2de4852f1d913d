#pragma once
// What each level of "Map" holds: the rules table's plan for the level (game/data/level_rules.h)
// turned into the wave manager's waves, each kind from its one template.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/data/level_rules.h"

namespace kit {
class WaveManager;
}

namespace scenes {

// Any index: negative ones play as the first level.
using MapLevel = game::LevelPlan;
game::LevelPlan MapLevelFor(int levelIndex, int spawners = 2);

// The waves' counts and orders of the plan on `waves`, each kind's monsters from
// `templateOf(kind)` (the level's roster; a kind it cannot make comes as walkers). Returns the
// walker's template.
engine::SceneObject& AddPlanToWaves(const game::LevelPlan& plan, kit::WaveManager& waves,
                                    const std::function<engine::SceneObject*(const std::string& kind)>& templateOf);

}  // namespace scenes
