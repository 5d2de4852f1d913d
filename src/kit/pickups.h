#pragma once
// Ammunition on the ground: a monster leaves it where it dies, for the weapon in the player's
// hand at that moment, and the player takes it by walking over it. A supply crate is one that
// fills whatever weapon is in hand when it is taken and comes back a while later.
#include <string>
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
  // A crate: more than 0 gives this many magazines of the weapon in hand, whatever `weapon` is.
  float magazinesInHand = 0.0f;
  float comesBackAfter = 0.0f;  // seconds until a crate can be taken again; 0: gone once taken
  std::string look = "item_ammo";  // the model the 3D view draws it with
  engine::Ref<PlayerController> player;  // found in the scene at first frame when unset

  bool Taken() const { return taken_; }

  void FirstFrame() override;
  void PhysicsStep() override;

 private:
  bool taken_ = false;
  double backAt_ = 0;
};

// Leaves magazines times the magazine of the weapon in hand (at least one round) at `at`.
// Null without a weapon in hand or for magazines of 0 or less.
AmmoPickup* DropAmmo(engine::Engine& e, glm::vec3 at, float magazines);

// Makes `o` a supply crate: `magazines` of the weapon in hand, back `comesBackAfter` seconds
// after it is taken.
AmmoPickup& MakeSupplyCrate(engine::SceneObject& o, float magazines, float comesBackAfter);

// Pickups of the active scene not yet taken (a crate: there to take now), oldest first.
std::vector<AmmoPickup*> FindPickups(const engine::Engine& e);

}  // namespace kit
