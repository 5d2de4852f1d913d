#pragma once
// A box-shaped trigger volume: tells the components on its object when the player or an enemy
// enters it (their TriggerEntered hook), once per entry.
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ref.h"

namespace kit {

class EnemySpawner;
class PlayerController;

class TriggerVolume : public engine::Component {
 public:
  glm::vec3 halfExtents{1.f};  // around the object's world position

  bool Contains(glm::vec3 p) const;
  void PhysicsStep() override;
  void FirstFrame() override;
  void Disabled() override { inside_.clear(); }

 private:
  // Looked up once: the player and the spawners live as long as the scene.
  engine::Ref<PlayerController> player_;
  std::vector<engine::Ref<EnemySpawner>> spawners_;
  // Refs, not addresses: what was inside may be destroyed between steps, and an object made
  // later at the same address has not been inside.
  std::vector<engine::Ref<engine::SceneObject>> inside_, now_;
};

}  // namespace kit
