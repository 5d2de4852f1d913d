/*
 * Turns Target from two sources: Frame applies the idle spin and OnDrag a turn scaled by DragMult.
 * PressDown and CurrDir_ keep them apart, since Frame adds nothing while the pointer is down or a
 * drag direction remains.
 */
#include "game/menu/weapon_item_rotation.h"

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace game {

void WeaponItemRotation::OnPointerDown(const engine::PointerEvent&) { PressDown = true; }
void WeaponItemRotation::OnPointerUp(const engine::PointerEvent&) { PressDown = false; }

void WeaponItemRotation::OnBeginDrag(const engine::PointerEvent& e) {
  CurrPoint_ = OldPoint_ = e.position;
  CurrDir_ = glm::vec2(0.f);
}

void WeaponItemRotation::OnDrag(const engine::PointerEvent& e) {
  OldPoint_ = CurrPoint_;
  CurrPoint_ = e.position;
  const glm::vec2 d = CurrPoint_ - OldPoint_;
  const float len = glm::length(d);
  // The length test avoids a division by zero when the pointer has not moved.
  CurrDir_ = len > 0 ? d / len : glm::vec2(0.f);
  // Only the horizontal way counts: left turns with the model's own spin, anything else against.
  const float sign = CurrDir_.x < 0 ? 1.f : -1.f;
  // The drag's length has no effect: with 30 degrees per second, DragMult 3 and a 0.02 s frame, a
  // left drag turns 1.8 degrees.
  Turn(sign * RotationAng * GetEngine().Time().deltaTime * DragMult);
}

void WeaponItemRotation::OnEndDrag(const engine::PointerEvent&) {
  CurrPoint_ = OldPoint_ = CurrDir_ = glm::vec2(0.f);
}

void WeaponItemRotation::Frame() {
  if (!PressDown && CurrDir_ == glm::vec2(0.f)) Turn(RotationAng * GetEngine().Time().deltaTime);
}

void WeaponItemRotation::Turn(const glm::vec3& euler) {
  if (!Target || euler == glm::vec3(0.f)) return;
  const glm::mat4 delta = engine::RotationFromEuler(euler);
  if (SpaceType == Space::Self) {
    // Multiplying on the right turns about the target's own axes; the world branch multiplies on
    // the left.
    Target->local.euler = engine::EulerFromRotation(engine::RotationFromEuler(Target->local.euler) * delta);
  } else {
    Target->SetWorldEuler(engine::EulerFromRotation(delta * engine::RotationFromEuler(Target->WorldEuler())));
  }
}

}  // namespace game
