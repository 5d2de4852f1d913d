/*
 * Builds monster templates from the catalogue and spawns monsters on request, outside the waves.
 * Spawn gets the kind's template from Template, which keeps it after the first build, then points
 * the one shared spawner at it and moves that spawner from spot to spot. The setup callback given
 * to each template sets the kind, adds its behaviour and dresses the monster. A boss's call-in
 * leads from that callback back into Spawn. MakeMonsterRoster has to supply the spawner, as Spawn
 * makes nothing without it.
 */
#include "game/level/monster_roster.h"

#include <algorithm>
#include <cmath>

#include "game/data/catalogue.h"
#include "game/data/level_rules.h"
#include "game/level/kit_hooks.h"
#include "game/level/level_manager.h"
#include "kit/enemy_kinds.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"

namespace game {

std::string MonsterRoster::TemplateName(std::string_view kind) {
  return kind == kWalker ? std::string("Monster") : std::string(kind);
}

void MonsterRoster::Created() { Instance = this; }

// Health and boss crowd are worked out from `level` when a template is built, so a later change of
// `level` does not reach templates already kept. An entry whose object is gone is built again.
engine::SceneObject* MonsterRoster::Template(std::string_view kind) {
  if (auto it = templates_.find(kind); it != templates_.end() && it->second) return it->second.get();
  const MonsterKind* k = Catalogue::Current().FindMonster(kind);
  engine::Scene* scene = Object().GetScene();
  if (!k || !scene) return nullptr;
  const std::string name = k->name;
  // A copy, so the crowd limit below leaves the catalogue entry as it was.
  kit::KindTraits traits = k->traits;
  // A boss of the first levels, fought with the pistol, keeps a smaller crowd.
  traits.bossTraits.callMost = std::min(traits.bossTraits.callMost, GameLevelRules().BossCrowd(level));
  // The callbacks outlive this call, so they hold references and test them for null before use.
  engine::Ref<MonsterRoster> self(this);
  engine::SceneObject& t = kit::MakeEnemyTemplate(
      *scene, TemplateName(name), KindAtLevel(*k, level),
      [name, traits, self](engine::SceneObject& o, const kit::MonsterModel& m) {
        o.GetComponent<kit::EnemyHealth>()->kind = name;
        kit::AddKindBehaviour(o, traits);
        if (auto* boss = o.GetComponent<kit::BossBehaviour>()) {
          engine::Ref<engine::SceneObject> at(&o);
          // Its calls bring walkers in beside it.
          boss->onMove.Add([self, at](const kit::BossMove& move) {
            if (move.what != kit::BossMove::What::kCallIn) return;
            MonsterRoster* r = self.get();
            auto* b = at ? at->GetComponent<kit::BossBehaviour>() : nullptr;
            if (!r || !b) return;
            for (engine::SceneObject* m : r->Spawn(kWalker, move.position, move.count)) b->Called(*m);
          });
        }
        // Runs last, so `dress` finds the kind and its behaviour already in place.
        if (MonsterRoster* r = self.get(); r && r->dress) r->dress(o, m);
      });
  templates_[name] = &t;
  return &t;
}

std::vector<engine::SceneObject*> MonsterRoster::Spawn(std::string_view kind, glm::vec3 at, int count) {
  std::vector<engine::SceneObject*> made;
  const MonsterKind* k = Catalogue::Current().FindMonster(kind);
  kit::EnemySpawner* sp = spawner.get();
  engine::SceneObject* t = k ? Template(kind) : nullptr;
  if (!t || !sp) return made;
  if (count <= 0) count = std::max(k->pack, 1);
  sp->enemyTemplate = t;
  for (int i = 0; i < count; ++i) {
    // A ring around the spot, a body's width apart, so a pack does not stand in one place.
    const float a = 6.2831853f * float(i) / float(count);
    // A pack of 4 stands on a ring of radius 1.6, a quarter turn apart; a single monster stands
    // exactly at `at`.
    const float r = count > 1 ? 1.0f + 0.15f * float(count) : 0.0f;
    sp->Object().SetWorldPosition(at + glm::vec3(std::sin(a) * r, 0.0f, std::cos(a) * r));
    if (kit::EnemyController* c = sp->Spawn()) made.push_back(&c->Object());
  }
  // Counts the monsters made, not those asked for: if 5 are asked for and 3 come, the total grows
  // by 3, so it never includes a monster that can't be killed.
  if (LevelManager* l = LevelManager::Instance.get(); l && !made.empty()) {
    l->TotalEnemyNum += static_cast<int32_t>(made.size());
    l->UpdateDeadNumUI();
  }
  return made;
}

MonsterRoster& MakeMonsterRoster(engine::SceneObject& o, int level, kit::NavWorld* world,
                                 kit::PlayerController* player) {
  auto& sp = o.AddComponent<kit::EnemySpawner>();
  sp.world = world;
  sp.target = player;
  sp.limit = 1 << 20;  // what is asked for comes
  sp.paused = true;    // only on asking
  AttachSpawnerHooks(sp);
  auto& roster = o.AddComponent<MonsterRoster>();
  roster.level = level;
  roster.spawner = &sp;
  return roster;
}

}  // namespace game
