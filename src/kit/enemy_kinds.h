#pragma once
// What some kinds of monster do beyond the walker's chase and blow: a blow that knocks the
// player back, a thrower that keeps its distance, and the boss's charge, slam and calls.
// AddKindBehaviour puts the parts a kind's traits ask for on a monster built by BuildEnemy.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "engine/signal.h"
#include "kit/projectile.h"

namespace kit {

class PlayerController;

struct BossTraits {
  // The charge: from this far, a burst of speed along its path for a while.
  float chargeFrom = 6.0f, chargeTo = 16.0f;
  float chargeSpeed = 8.0f;
  float chargeSeconds = 1.2f;
  float chargeCooldown = 7.0f;
  // The slam: signalled `slamTell` seconds before it lands; hurts and pushes within `slamRadius`.
  float slamRadius = 3.5f;
  float slamDamage = 20.0f;
  float slamTell = 0.5f;
  float slamCooldown = 4.0f;
  float slamKnockBack = 2.5f;
  // Calls in `callCount` walkers every `callEvery` seconds (the first a quarter of that after it comes),
  // fewer or none while `callMost` of those it called still stand: its crowd is a threat, not a wall.
  float callEvery = 12.0f;
  int callCount = 2;
  int callMost = 3;
  std::string tellClip, slamClip, callClip;
};

struct KindTraits {
  float scale = 1.0f;      // the model and its body this many times the walker's
  float knockBack = 0.0f;  // metres each blow pushes the player away
  // A thrower: throws from within `throwRange` (and stands there), backs off while the player
  // is nearer than `keepAway`. 0: it does not throw.
  float throwRange = 0.0f;
  float keepAway = 0.0f;
  float throwCooldown = 2.5f;
  ProjectileSettings projectile;
  std::string throwClip;
  bool boss = false;
  BossTraits bossTraits;
};

// Pushes the player away from `from` by `metres`, along the ground and the walls.
void KnockBack(PlayerController& player, glm::vec3 from, float metres);

// Knocks the player back on each blow of the monster it is on.
class KnockBackOnBlow : public engine::Component {
 public:
  float metres = 1.5f;
  void FirstFrame() override;
 private:
  engine::Connection hurt_;
};

// Keeps away from the player and throws projectiles at it.
class Thrower : public engine::Component {
 public:
  float range = 9.0f, keepAway = 6.0f, cooldown = 2.5f;
  ProjectileSettings projectile;
  std::string clip;
  int Thrown() const { return thrown_; }
  void PhysicsStep() override;
 private:
  double next_ = -1;
  int thrown_ = 0;
};

// The boss's tell, slam and call, as the view, the HUD and the game hear of them.
struct BossMove {
  enum class What { kTell, kSlam, kChargeBegun, kCallIn };
  What what = What::kTell;
  uint64_t boss = 0;  // its serial
  glm::vec3 position{0.0f};
  float radius = 0.0f;    // the slam's reach (tell and slam)
  float seconds = 0.0f;   // a tell: until the slam lands
  int count = 0;          // a call: monsters called in
  double time = 0;        // game time it happened
};

class BossBehaviour : public engine::Component {
 public:
  BossTraits traits;
  engine::Signal<const BossMove&> onMove;
  // Every move so far, oldest first (the driver reads them).
  const std::vector<BossMove>& Moves() const { return moves_; }
  bool Telling() const { return slamAt_ >= 0; }
  bool Charging() const { return chargeUntil_ >= 0; }
  // The monsters its call brought (whoever spawns them says so): they count against `callMost`.
  void Called(engine::SceneObject& monster) { called_.emplace_back(&monster); }
  int CalledStanding();

  void FirstFrame() override;
  void PhysicsStep() override;

 private:
  void Send(BossMove m);
  double slamAt_ = -1, chargeUntil_ = -1;
  double nextSlam_ = 0, nextCharge_ = 0, nextCall_ = 0;
  float walkSpeed_ = 0;
  bool started_ = false;
  std::vector<BossMove> moves_;
  std::vector<engine::Ref<engine::SceneObject>> called_;
};

// The boss of the active scene that is alive, the oldest first; null without one.
BossBehaviour* FindLivingBoss(const engine::Engine& e);

// Scales the model and the body, and adds the parts the traits ask for.
void AddKindBehaviour(engine::SceneObject& monster, const KindTraits& traits);

}  // namespace kit
