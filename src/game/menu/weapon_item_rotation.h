#pragma once
// Turns a weapon model on display: spins by itself, stops while pressed, turns faster while
// dragged (the way of the drag's horizontal direction only).
#include <glm/glm.hpp>

#include "engine/input.h"
#include "engine/object.h"

namespace game {

class WeaponItemRotation : public engine::Component, public engine::PointerHandler {
 public:
  enum class Space { Self, World };

  engine::SceneObject* Target = nullptr;
  glm::vec3 RotationAng{0.f};  // degrees per second about x, y, z
  float DragMult = 3;
  Space SpaceType = Space::Self;
  bool PressDown = false;

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;
  void Frame() override;

  glm::vec2 CurrDir() const { return CurrDir_; }

 private:
  void Turn(const glm::vec3& euler);

  glm::vec2 CurrPoint_{0.f}, OldPoint_{0.f}, CurrDir_{0.f};
};

}  // namespace game
