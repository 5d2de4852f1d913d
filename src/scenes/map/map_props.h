#pragma once
// Scene-side pieces of "Map" that the kit does not have: box trigger volumes, the edge-climb
// ledge they arm, and the link from the sniper's zoom to the sniper controls.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"

namespace kit {
class PlayerController;
class WeaponSet;
}  // namespace kit

namespace game {
class ControllerPanel;
}

namespace scenes {

// A box in world space that tells its object's components when a watched object walks in.
class BoxTrigger : public engine::Component {
 public:
  glm::vec3 min{0.0f}, max{0.0f};
  std::vector<engine::Ref<engine::SceneObject>> watched;

  bool Contains(glm::vec3 p) const;
  void PhysicsStep() override;

 private:
  std::vector<bool> inside_;
};

// A ledge the player climbs by walking into the box at its foot. Off until armed.
class EdgeClimbTrigger : public engine::Component {
 public:
  glm::vec3 min{0.0f}, max{0.0f};  // the box at the foot of the ledge
  glm::vec3 climbTo{0.0f};         // where the climb ends, on top
  engine::Ref<kit::PlayerController> player;
  int climbs = 0;

  void PhysicsStep() override;
};

// Shows the sniper controls exactly while a scoped weapon is in hand and zoomed in.
class SniperZoomLink : public engine::Component {
 public:
  engine::Ref<kit::PlayerController> player;
  engine::Ref<kit::WeaponSet> weapons;
  engine::Ref<game::ControllerPanel> controller;

  void Frame() override;

 private:
  bool shown_ = false;
};

}  // namespace scenes
