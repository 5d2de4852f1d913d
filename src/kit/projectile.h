#pragma once
// A slow shot a monster throws: it flies straight, hurts the player it touches (from where it
// is), and is gone when it hits a wall, runs out of time or is shot down by the player's ray.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/engine.h"

namespace kit {

class PlayerController;

struct ProjectileSettings {
  float speed = 7.0f;    // metres per second: slow enough to step aside from
  float damage = 12.0f;
  float radius = 0.22f;  // the ball; also what a shot must cross to stop it
  float life = 5.0f;     // seconds before it fades out on its own
};

class Projectile : public engine::Component {
 public:
  glm::vec3 velocity{0.0f};
  float damage = 12.0f;
  float radius = 0.22f;
  float life = 5.0f;
  uint64_t attacker = 0;  // the thrower's serial, for the player's hurt event
  engine::Ref<PlayerController> target;

  // Where a ray from origin along dir (of length 1) enters the ball, within maxDistance.
  std::optional<float> Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance) const;
  // Hit by the player's shot: it is gone at once.
  void ShootDown();
  bool Spent() const { return spent_; }
  bool Landed() const { return landed_; }  // it hurt the player
  glm::vec3 Position() const { return Object().WorldPosition(); }

  void PhysicsStep() override;

 private:
  void End();
  double born_ = -1;
  bool spent_ = false;
  bool landed_ = false;
};

// Throws one from `from` towards `at` in the active scene. Null without a scene.
Projectile* LaunchProjectile(engine::Engine& e, glm::vec3 from, glm::vec3 at, const ProjectileSettings& s,
                             uint64_t attacker, PlayerController* target);
// FindProjectiles (kit/kit_world.h) lists those in flight.

}  // namespace kit
