#pragma once
// Enemy spawners: make monsters from a template while their rules allow, keep the living ones
// in spawn order, and hear of their deaths. Two signals let the game follow along.
#include <vector>

#include "engine/engine.h"
#include "engine/signal.h"
#include "kit/events.h"

namespace kit {

class EnemyController;
class NavWorld;
class PlayerController;
class WaveManager;

class EnemySpawner : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> enemyTemplate;  // copied with the engine's template copy
  engine::Ref<NavWorld> world;          // handed to the enemies; found in the scene when unset
  engine::Ref<PlayerController> target;  // likewise
  int limit = 5;           // most enemies alive at once
  int quota = 0;           // enemies to spawn in all; 0 or less: no end
  float spawnDelay = 2.0f;  // seconds from one spawn to the next
  bool paused = false;
  // Spawn at the first of these; without one, at the spawner's own position and rotation.
  std::vector<engine::Ref<engine::SceneObject>> waypoints;
  // Templates for the spawns counted against the quota, in turn (a wave of several kinds);
  // past its end, or where an entry is gone, enemyTemplate.
  std::vector<engine::Ref<engine::SceneObject>> order;
  engine::Ref<WaveManager> waveManager;  // optional

  // The last step of a spawn, with the new enemy's object.
  engine::Signal<engine::SceneObject&> onSpawned;
  // A death of an enemy of the live list, before it leaves the list.
  engine::Signal<const MonsterKilled&> onMonsterKilled;

  // The living enemies this spawner made, in spawn order.
  std::vector<engine::Ref<EnemyController>> liveEnemies;
  engine::Ref<engine::SceneObject> lastSpawned;  // the object of the enemy created last
  int spawnedCount = 0;  // spawns counted against the quota

  // The per-frame rule: not paused, fewer alive than the limit, quota left (or none set),
  // the delay passed since the last spawn.
  bool CanSpawn() const;
  // Spawns now, whatever the rules say. Null when the template makes no enemy controller.
  EnemyController* Spawn();
  // A new quota, counted from zero, and spawning resumed.
  void SetQuota(int count);

  // An enemy died. Only the first report for an enemy of the live list counts: the signal
  // goes out, the entry goes, and the wave manager (if any and enabled) counts the kill and
  // moves on when the wave is done. Anything else is ignored.
  void ReportDeath(EnemyController& enemy);

  void Frame() override;

 private:
  void DropDestroyed();
  double lastSpawnTime_ = 0;
  bool spawnedOnce_ = false;
  int madeTotal_ = 0;  // for unique names
};

}  // namespace kit
