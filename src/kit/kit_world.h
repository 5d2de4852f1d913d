#pragma once
// The scene's arena and navigation mesh, held by one component, and the lookups the rest of
// the kit (and whoever drives it) use to find the kit's parts in the active scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "kit/arena.h"
#include "kit/navmesh.h"

namespace kit {

class BossBehaviour;
class EnemyController;
class EnemyHealth;
class EnemySpawner;
class PlayerController;
class Projectile;
class WaveManager;
class WeaponSet;

class NavWorld : public engine::Component {
 public:
  Arena arena;
  NavBuildSettings settings;
  // Path re-plans all enemies together may make in one physics step; the rest wait a step.
  int replansPerStep = 24;
  // Walking enemies keep apart: at every physics step, after they all walked, bodies that
  // overlap are pushed out of each other along the mesh, and one that walks into another steps
  // round it, so a pack spreads around whoever it chases instead of queueing behind the first.
  // None comes nearer the player than its radius and the player's with playerClearance between
  // them (the camera is in the player), and one that stands and hits is not pushed nearer than
  // it stopped, at its reach.
  bool keepApart = true;
  float playerClearance = 0.1f;

  // Builds the mesh from the arena. Call it while the scene is built, after the arena is
  // complete; `reachableFrom` are points walkers start from (player start, spawn points).
  // On failure the old mesh is kept, the reason goes to *error and to the engine log.
  bool Build(const std::vector<glm::vec3>& reachableFrom = {}, std::string* error = nullptr);
  const NavMesh* Mesh() const { return mesh_.get(); }

  // One re-plan from this step's budget; false when it is used up. Without a live world
  // (switched off) there is no budget to keep.
  bool TakeReplan();

  // An enemy that walks this world; it leaves when it stops or goes. While the world is live
  // it steps its walkers itself, in the order they joined, at its physics step.
  void Join(EnemyController& walker);

  void Enabled() override { replansLeft_ = replansPerStep; }
  void PhysicsStep() override;

 private:
  void KeepApart();

  std::unique_ptr<NavMesh> mesh_;
  int replansLeft_ = 0;
  std::vector<engine::Ref<EnemyController>> walkers_;
  // Scratch of KeepApart, kept between steps so a step does not allocate.
  struct Body {
    EnemyController* walker;
    glm::vec3 position;
    glm::vec3 push;
    glm::vec3 heading;
    float step;  // how far it walks in one physics step
    float radius;
    float keepOff;  // how near the player's centre it may come
    bool standing;  // not walking: in reach, hitting
    int cellX = 0, cellZ = 0;  // its cell
    int cell = 0;              // the bucket of that cell
  };
  std::vector<Body> bodies_, sorted_;
  std::vector<int> cellStart_;
};

// Lookups over the active scene, in hierarchy order. An answer is kept until an object or a
// component is made, moved or destroyed, so a call in a frame where nothing was costs a
// comparison.
NavWorld* FindNavWorld(const engine::Engine& e);
PlayerController* FindPlayer(const engine::Engine& e);
WeaponSet* FindWeaponSet(const engine::Engine& e);
std::vector<EnemySpawner*> FindSpawners(const engine::Engine& e);
std::vector<WaveManager*> FindWaveManagers(const engine::Engine& e);
// Every enemy damage component not yet destroyed, dead ones included.
std::vector<EnemyHealth*> FindEnemies(const engine::Engine& e);
// Every thrown ball not yet destroyed (kit/projectile.h).
std::vector<Projectile*> FindProjectiles(const engine::Engine& e);
// Every boss's behaviour not yet destroyed, dead bosses included (kit/enemy_kinds.h).
const std::vector<BossBehaviour*>& FindBosses(const engine::Engine& e);

}  // namespace kit
