#pragma once
// Small components of the level scene: monster looks, a trigger that arms another, a rotation
// copier, and the animated view offsets the kit's camera and weapon motion read.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"

namespace kit {
struct ViewOffsets;
}

namespace game {

// Shows one random head, body and leg variant of a monster model.
class ChangeSkin : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Heads;
  std::vector<engine::Ref<engine::SceneObject>> Bodys;
  std::vector<engine::Ref<engine::SceneObject>> Legs;

  void FirstFrame() override;
};

// Anything entering this trigger switches the other one on, for good.
class EdgeClimbTriggerActivate : public engine::Component {
 public:
  engine::Ref<engine::Component> triggerToActivate;

  void TriggerEntered(engine::SceneObject& other) override;
};

// Copies the target's local rotation every frame.
class RotationHelp : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;

  void Frame() override;
};

// Camera and weapon offsets, animated with the player rig; only the kit reads them.
class CamAndWeapAnims : public engine::Component {
 public:
  glm::vec3 camPosAnim{0.0f};
  glm::vec3 camAngleAnim{0.0f};
  glm::vec3 weapPosAnim{0.0f};
  glm::vec3 weapAngleAnim{0.0f};

  kit::ViewOffsets Offsets() const;
};

}  // namespace game
