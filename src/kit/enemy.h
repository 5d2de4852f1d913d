#pragma once
// Enemies: the damage component with its two death paths, the controller that chases the
// player along the navigation mesh and hits it, and helpers that build a monster.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "kit/navmesh.h"

namespace kit {

class EnemySpawner;
class NavWorld;
class PlayerController;

// The head of a monster model: a box in its part's own frame (so it turns and falls with the
// model). Shots through it are head hits.
class HeadZone : public engine::Component {
 public:
  glm::vec3 halfExtents{0.17f};  // the drawn head is a 0.34 cube

  // Where a ray from origin along dir (of length 1) enters the box, within maxDistance.
  std::optional<float> Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance) const;
  glm::vec3 Centre() const { return Object().WorldPosition(); }
};

// Hit points and death. Also the body that shots test against: an upright capsule standing on
// the object's position, and the head zone of the head variant shown.
class EnemyHealth : public engine::Component {
 public:
  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  float radius = 0.4f;
  float height = 1.8f;
  float headDamageFactor = 2.0f;  // a head hit takes this many times the damage
  // A killing hit goes limp after the plain death (and so reports twice).
  bool ragdollOnDeath = true;
  float removeDelay = 2.0f;  // seconds a body lies before it is destroyed
  // Ammunition left where it dies, in magazines of the weapon in the player's hand; 0: none.
  float dropMagazines = 0.0f;
  // The head variants' zones; the first one shown is the head.
  std::vector<engine::Ref<HeadZone>> heads;
  std::string hitClip;  // played from the enemy on every hit that takes hit points
  std::string kind;     // what monster it is: the name of the template it was made from

  // Takes hit points off a living enemy; true when this hit killed it. Amounts of 0 or less,
  // and hits on the dead, change nothing. A head hit does headDamageFactor times the amount.
  bool ApplyDamage(float amount, bool head = false);
  // Plain death: stops the enemy, reports it to its spawner, removes the body later.
  // Each call reports again; the spawner counts a death once.
  void Die();
  // Rag-doll death: the body goes limp, reports to its spawner, is removed later.
  void DieRagdoll();

  bool Dead() const { return dead_; }
  bool Ragdoll() const { return ragdoll_; }
  // The killing blow was a head hit (false for deaths that no hit caused).
  bool KilledByHead() const { return headKill_; }
  // The head zone shown now; null when no head variant is shown.
  const HeadZone* Head() const;
  // Creation order across the process: lower is older.
  uint64_t Serial() const { return serial_; }
  glm::vec3 Centre() const;

  void Created() override;

 private:
  void BecomeDead();
  void ScheduleRemoval();
  bool dead_ = false;
  bool ragdoll_ = false;
  bool headKill_ = false;
  bool removalScheduled_ = false;
  uint64_t serial_ = 0;
};

// Drives one enemy: walks a path to the player, re-planning now and then, and attacks it in
// reach. All of its work happens at the physics step.
class EnemyController : public engine::Component {
 public:
  float moveSpeed = 3.0f;       // units per second
  float attackRange = 1.6f;     // horizontal reach, centre to centre
  float attackDamage = 10.0f;
  float attackCooldown = 1.0f;  // seconds between blows
  float repathInterval = 0.5f;  // seconds between path re-plans
  float repathDistance = 0.5f;  // a re-plan is skipped while the player has moved less
  float radius = 0.4f;          // how far other walkers keep from its centre
  uint32_t areaMask = kMaskAll;
  std::string attackClip;  // played from the enemy on every blow

  // Set by the spawner through Configure; found in the scene at first frame when unset.
  engine::Ref<NavWorld> world;
  engine::Ref<PlayerController> target;
  engine::Ref<EnemySpawner> spawner;

  void Configure(NavWorld* w, PlayerController* player, EnemySpawner* from);
  // Puts the enemy on the mesh and plans its first path. Runs once; FirstFrame calls it for
  // enemies nobody started.
  void Begin();
  // Tells the spawner that made this enemy that it died.
  void ReportDeath();
  // Stops walking and attacking for good.
  void Stop() { stopped_ = true; }

  bool Begun() const { return begun_; }
  bool Stopped() const { return stopped_; }
  glm::vec3 Position() const { return Object().WorldPosition(); }
  void SetPosition(glm::vec3 p) { Object().SetWorldPosition(p); }
  const std::vector<glm::vec3>& Path() const { return path_; }
  // Where its last step went, flat and of length 1; zero while it stands.
  glm::vec3 Heading() const { return heading_; }
  int Replans() const { return replans_; }
  int Attacks() const { return attacks_; }

  // One physics step of walking and hitting. Its world calls it for the walkers it has; an
  // enemy without a live world steps itself.
  void Step();

  void FirstFrame() override;
  void PhysicsStep() override;

 private:
  friend class NavWorld;
  void Plan(glm::vec3 goal);
  void Follow(glm::vec3 pos, float distance);
  void Face(glm::vec3 dir);

  std::vector<glm::vec3> path_;
  glm::vec3 heading_{0.0f};
  size_t corner_ = 0;
  glm::vec3 plannedGoal_{0.0f};
  bool planned_ = false;
  bool begun_ = false;
  bool stopped_ = false;
  double nextPlan_ = 0;
  double nextAttack_ = 0;
  int replans_ = 0;
  int attacks_ = 0;
  NavWorld* joined_ = nullptr;  // the world it joined; compared only, never followed
  glm::vec3 checkedAt_{0.0f};   // where it stood at the last look at its path
};

// What a monster is built with.
struct EnemySettings {
  float hitPoints = 100.0f;
  float moveSpeed = 3.0f;
  float attackRange = 1.6f;
  float attackDamage = 10.0f;
  float attackCooldown = 1.0f;
  int heads = 2, bodies = 2, legs = 2;  // model variants, at least one each
  glm::vec3 headHalfExtents{0.17f};
  float dropMagazines = 0.0f;
  std::string hitClip{}, attackClip{};  // EnemyHealth's and EnemyController's
};

// The model's variant objects, for whoever picks the look of each copy.
struct MonsterModel {
  engine::SceneObject* model = nullptr;
  std::vector<engine::SceneObject*> heads, bodies, legs;
};

// Builds a monster on `o`: a "Model" child holding "Head<i>" (each with its HeadZone),
// "Body<i>" and "Leg<i>" variant children, an EnemyHealth, an EnemyController and the audio
// source its sounds come from.
MonsterModel BuildEnemy(engine::SceneObject& o, const EnemySettings& s = {});

// An inactive root object of the scene whose copies are monsters; `extra` runs on every copy
// after the kit's parts are built (the game adds its own components there).
engine::SceneObject& MakeEnemyTemplate(
    engine::Scene& scene, const std::string& name, const EnemySettings& s = {},
    std::function<void(engine::SceneObject&, const MonsterModel&)> extra = {});

}  // namespace kit
