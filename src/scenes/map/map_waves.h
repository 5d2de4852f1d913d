#pragma once
// What each level of "Map" holds: the rules table's plan for the level (game/data/level_rules.h)
// turned into the scene's monster templates, one per kind, and the wave manager's waves.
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

// The template a kind's monsters are copied from. The walker's is "Monster", as it always was;
// another kind's bears the kind's name, which its monsters carry as their kind.
std::string MonsterTemplateName(const game::LevelPlan& plan, const std::string& kind);

// One template per kind of the plan (`make` builds one with its name and settings), and the
// waves' counts and orders on `waves`. Returns the walker's template.
engine::SceneObject& AddPlanToWaves(
    const game::LevelPlan& plan, kit::WaveManager& waves,
    const std::function<engine::SceneObject&(const std::string& name, const kit::EnemySettings&)>& make);

}  // namespace scenes
