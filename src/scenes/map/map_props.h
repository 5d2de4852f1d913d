#pragma once
// Scene-side pieces of "Map": the edge-climb ledge that a trigger volume arms, and the link
// from the sniper's zoom to the sniper controls.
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
