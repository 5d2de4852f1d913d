/*
 * Each physics step collects the player and the living enemies whose positions lie in the box, and
 * fires the trigger for those the previous step's list did not hold. Whatever leaves for a step
 * and returns therefore fires again.
 */
#include "kit/trigger_volume.h"

#include <algorithm>

#include "engine/engine.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"

namespace kit {

// The box stays aligned to the world axes, whatever the object's rotation, and its faces count as
// inside.
bool TriggerVolume::Contains(glm::vec3 p) const {
  const glm::vec3 d = glm::abs(p - Object().WorldPosition());
  return d.x <= halfExtents.x && d.y <= halfExtents.y && d.z <= halfExtents.z;
}

void TriggerVolume::FirstFrame() {
  player_ = FindPlayer(GetEngine());
  for (EnemySpawner* s : FindSpawners(GetEngine())) spawners_.emplace_back(s);
}

void TriggerVolume::PhysicsStep() {
  now_.clear();
  if (PlayerController* p = player_.get(); p && Contains(p->Position())) now_.emplace_back(&p->Object());
  for (auto& s : spawners_)
    if (EnemySpawner* sp = s.get())
      for (auto& c : sp->liveEnemies)
        if (EnemyController* ec = c.get(); ec && Contains(ec->Object().WorldPosition())) now_.emplace_back(&ec->Object());
  engine::Engine& e = GetEngine();
  for (const auto& ref : now_) {
    engine::SceneObject* o = ref.get();
    if (!o) continue;  // destroyed by an earlier entry's hook
    const bool wasInside = std::any_of(inside_.begin(), inside_.end(), [o](const auto& r) { return r.get() == o; });
    if (!wasInside) e.FireTrigger(Object(), *o);
  }
  // Swapping keeps the capacity of both vectors, so steady steps need no new memory.
  std::swap(inside_, now_);
}

}  // namespace kit
