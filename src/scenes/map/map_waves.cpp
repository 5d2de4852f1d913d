/*
 * Turns a level's plan into the wave manager's data: templates are looked up once per listed
 * monster, then the orders are filled from them.
 */
#include "scenes/map/map_waves.h"

#include <map>
#include <stdexcept>

#include "game/data/catalogue.h"
#include "kit/waves.h"

namespace scenes {

game::LevelPlan MapLevelFor(int levelIndex, int spawners) {
  return game::PlanLevel(levelIndex, spawners, game::Catalogue::Current());
}

engine::SceneObject& AddPlanToWaves(const game::LevelPlan& plan, kit::WaveManager& waves,
                                    const std::function<engine::SceneObject*(const std::string& kind)>& templateOf) {
  std::map<std::string, engine::SceneObject*> templates;
  engine::SceneObject* walker = nullptr;
  for (const game::LevelPlan::Monster& m : plan.monsters) {
    engine::SceneObject* t = templateOf(m.kind);
    if (!t) continue;
    templates[m.kind] = t;
    // The first kind that has a template stands in for the missing ones, so the order of
    // plan.monsters matters.
    if (!walker) walker = t;
  }
  // Thrown before `waves` is touched, so a failed plan leaves the manager unchanged.
  if (!walker) throw std::runtime_error("the level has no monster to send");
  waves.waves = plan.waves;
  waves.waveBreak = plan.breather;
  waves.orders.clear();
  for (const auto& wave : plan.kinds) {
    auto& byWave = waves.orders.emplace_back();
    for (const auto& list : wave) {
      auto& order = byWave.emplace_back();
      for (const std::string& kind : list) {
        auto it = templates.find(kind);
        order.emplace_back(it != templates.end() ? it->second : walker);
      }
    }
  }
  return *walker;
}

}  // namespace scenes
