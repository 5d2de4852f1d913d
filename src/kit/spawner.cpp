/*
 * Copies enemies from templates and follows them until they die. Frame clears out destroyed
 * entries and calls Spawn when CanSpawn agrees; Spawn places the copy, lists it, configures and
 * begins it, then announces it. ReportDeath takes an enemy off the list and passes the kill to the
 * wave manager, which may start the next wave. spawnedCount serves both as the count against the
 * quota and as the place in the order list, and SetQuota restarts both.
 */
#include "kit/spawner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/waves.h"

namespace kit {

bool EnemySpawner::CanSpawn() const {
  // enemyTemplate is needed here even when order has entries.
  if (paused || !enemyTemplate) return false;
  int alive = 0;
  for (auto& r : liveEnemies) alive += r.alive() ? 1 : 0;
  if (alive >= limit) return false;
  if (quota > 0 && spawnedCount >= quota) return false;
  // The first spawn does not wait, and the tiny margin keeps rounding in the sum from costing one
  // more frame.
  if (spawnedOnce_ && GetEngine().Time().time + 1e-9 < lastSpawnTime_ + spawnDelay) return false;
  return true;
}

void EnemySpawner::SetQuota(int count) {
  quota = count;
  spawnedCount = 0;
  paused = false;
}

EnemyController* EnemySpawner::Spawn() {
  engine::SceneObject* tmpl = enemyTemplate.get();
  // With two entries in order, spawns 0 and 1 use them and spawn 2 falls back to enemyTemplate, as
  // does an entry whose object is gone.
  if (size_t(spawnedCount) < order.size() && order[size_t(spawnedCount)]) tmpl = order[size_t(spawnedCount)].get();
  if (!tmpl) return nullptr;
  engine::Engine& e = GetEngine();
  const double now = e.Time().time;

  engine::SceneObject* made = nullptr;
  try {
    made = &e.CopyTemplate(*tmpl, nullptr);
  } catch (const std::exception& ex) {
    e.GetLog().Error("spawner " + Object().name + ": template " + tmpl->name + " failed: " + ex.what());
  }
  EnemyController* c = made ? made->GetComponent<EnemyController>() : nullptr;
  if (!c) {
    if (made) {
      e.GetLog().Error("spawner " + Object().name + ": template " + tmpl->name + " makes no enemy");
      e.Destroy(*made);
    }
    // Counts as an attempt so a broken template does not retry every frame.
    spawnedOnce_ = true;
    // The delay restarts but spawnedCount does not move, so the quota loses nothing and the same
    // place in order is tried again.
    lastSpawnTime_ = now;
    return nullptr;
  }
  engine::SceneObject& monster = *made;
  monster.name = tmpl->name + "_" + Object().name + "_" + std::to_string(++madeTotal_);
  lastSpawned = &monster;

  const engine::SceneObject* at = !waypoints.empty() ? waypoints.front().get() : nullptr;
  if (!at) at = &Object();
  monster.SetWorldPosition(at->WorldPosition());
  monster.SetWorldEuler(at->WorldEuler());

  // Listed before Begin and onSpawned, so a death reported during either is found in the list.
  liveEnemies.push_back(engine::Ref<EnemyController>(c));

  NavWorld* w = world ? world.get() : FindNavWorld(e);
  PlayerController* p = target ? target.get() : FindPlayer(e);
  c->Configure(w, p, this);
  if (!monster.ActiveSelf()) monster.SetActive(true);
  c->Begin();

  spawnedOnce_ = true;
  lastSpawnTime_ = now;
  ++spawnedCount;
  onSpawned.Invoke(monster);
  return c;
}

void EnemySpawner::DropDestroyed() {
  // Enemies destroyed without dying never report; they must not hold a place forever.
  std::erase_if(liveEnemies, [](const engine::Ref<EnemyController>& r) { return !r.alive(); });
}

void EnemySpawner::ReportDeath(EnemyController& enemy) {
  DropDestroyed();
  for (size_t i = 0; i < liveEnemies.size(); ++i) {
    if (!liveEnemies[i].Is(&enemy)) continue;
    {
      engine::SceneObject& o = enemy.Object();
      const EnemyHealth* h = o.GetComponent<EnemyHealth>();
      // Sent while the enemy is still listed. Without an EnemyHealth the kind is empty and the
      // serial 0.
      onMonsterKilled.Invoke(MonsterKilled{h ? h->kind : std::string(), o.name, h ? h->Serial() : 0,
                                           o.WorldPosition(), h && h->KilledByHead(), &o});
    }
    // A listener may have touched the list; take this enemy out where it is now.
    auto it = std::find_if(liveEnemies.begin(), liveEnemies.end(),
                           [&](const engine::Ref<EnemyController>& r) { return r.Is(&enemy); });
    if (it == liveEnemies.end()) return;  // a report from inside a listener already counted it
    liveEnemies.erase(it);
    WaveManager* wm = waveManager.get();
    if (wm && wm->IsEnabled()) {
      wm->killedCount += 1;
      // Further kills may arrive during the break; NextWaveRoutine returns at once while a change
      // is under way.
      if (wm->killedCount >= wm->enemiesToSpawn) StartRoutine(wm->NextWaveRoutine());
    }
    return;
  }
}

void EnemySpawner::Frame() {
  DropDestroyed();
  // Nothing new appears while game time stands still.
  if (!GetEngine().Time().Frozen() && CanSpawn()) Spawn();
}

}  // namespace kit
