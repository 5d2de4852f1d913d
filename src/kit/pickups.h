#pragma once
// Ammunition on the ground: a monster leaves it where it dies, for the weapon in the player's
// hand at that moment, and the player takes it by walking over it.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"

namespace kit {

class PlayerController;
class WeaponSet;

class AmmoPickup : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> weapon;  // the weapon object whose reserve it fills
  int rounds = 0;
  float reach = 1.2f;  // horizontal distance from the player's feet that picks it up
  engine::Ref<PlayerController> player;  // found in the scene at first frame when unset

  bool Taken() const { return taken_; }

  void FirstFrame() override;
  void PhysicsStep() override;

 private:
  bool taken_ = false;
};

// Leaves magazines times the magazine of the weapon in hand (at least one round) at `at`.
// Null without a weapon in hand or for magazines of 0 or less.
AmmoPickup* DropAmmo(engine::Engine& e, glm::vec3 at, float magazines);

// Pickups of the active scene not yet taken, oldest first.
std::vector<AmmoPickup*> FindPickups(const engine::Engine& e);

}  // namespace kit
