#include "scenes/map/map_waves.h"

#include <map>

#include "game/data/catalogue.h"
#include "kit/waves.h"

namespace scenes {

game::LevelPlan MapLevelFor(int levelIndex, int spawners) {
  return game::PlanLevel(levelIndex, spawners, game::Catalogue::Current());
}

std::string MonsterTemplateName(const game::LevelPlan& plan, const std::string& kind) {
  return !plan.monsters.empty() && plan.monsters.front().kind == kind ? std::string("Monster") : kind;
}

engine::SceneObject& AddPlanToWaves(
    const game::LevelPlan& plan, kit::WaveManager& waves,
    const std::function<engine::SceneObject&(const std::string& name, const kit::EnemySettings&)>& make) {
  std::map<std::string, engine::SceneObject*> templates;
  engine::SceneObject* walker = nullptr;
  for (const game::LevelPlan::Monster& m : plan.monsters) {
    engine::SceneObject& t = make(MonsterTemplateName(plan, m.kind), m.settings);
    templates[m.kind] = &t;
    if (!walker) walker = &t;
  }
  if (!walker) walker = &make("Monster", kit::EnemySettings{});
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
