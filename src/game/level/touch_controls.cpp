/*
 * Turns touches into movement and look input and decides when the touch layer shows. MovePadArea
 * passes pointer events to its MovePad, which turns the finger's offset from the pad's centre into
 * a move vector and writes it to the player. TouchLookArea feeds drags to the engine's look input.
 * TouchLayerShown combines the saved mode with the last kind of input used.
 */
#include "game/level/touch_controls.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/ui.h"
#include "game/data/data_manager.h"
#include "kit/player.h"

namespace game {

// ---- move pad ----

void MovePad::Created() { home_ = Object().local.position; }

void MovePad::SetMove(glm::vec2 m) {
  move_ = m;
  if (kit::PlayerController* p = player.get()) p->padMove = m;
}

void MovePad::FollowTo(glm::vec2 point) {
  // The pad's parent is laid out from the screen centre, so move by the difference.
  const glm::vec2 at = engine::RectOnScreen(Object()).center;
  Object().local.position += glm::vec3(point - at, 0.0f);
}

// Writes a move of length 0 to 1. With radius 80, a finger at offset (120, 160) is 200 away, so
// the offset shrinks to (48, 64) and the move is (0.6, 0.8). A radius that is zero, negative or
// NaN is turned away first, as the last step divides by it.
void MovePad::Track(glm::vec2 point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(radius > 0)) return;
  glm::vec2 offset = point - engine::RectOnScreen(Object()).center;
  const float len = glm::length(offset);
  if (len > radius) offset *= radius / len;
  if (engine::SceneObject* k = knob.get()) k->local.position = glm::vec3(offset, 0.0f);
  SetMove(offset / radius);
}

// Zeroes the player's move as well as the knob; otherwise the last padMove would stay set after
// the finger lifts. The pad returns to the place noted in Created, undoing FollowTo.
void MovePad::Release() {
  SetMove(glm::vec2(0.0f));
  Object().local.position = home_;
  if (engine::SceneObject* k = knob.get()) k->local.position = glm::vec3(0.0f);
}

// ---- the pad's area ----

void MovePadArea::Created() { follow = DataManager::Instance().FollowControl(); }

void MovePadArea::OnPointerDown(const engine::PointerEvent& e) {
  if (!follow) return;
  if (MovePad* p = pad.get()) {
    // The pad moves under the finger before tracking, so the drag is measured from the touched
    // spot.
    p->FollowTo(e.position);
    p->Track(e.position);
  }
}

void MovePadArea::OnBeginDrag(const engine::PointerEvent& e) {
  if (MovePad* p = pad.get(); p && follow) p->Track(e.position);
}

void MovePadArea::OnDrag(const engine::PointerEvent& e) {
  if (MovePad* p = pad.get(); p && follow) p->Track(e.position);
}

void MovePadArea::OnEndDrag(const engine::PointerEvent&) {
  if (MovePad* p = pad.get(); p && follow) p->Release();
}

// May follow OnEndDrag for the same touch; a second Release just writes the same values. It also
// covers a tap that never became a drag.
void MovePadArea::OnPointerUp(const engine::PointerEvent&) {
  if (MovePad* p = pad.get(); p && follow) p->Release();
}

// ---- look ----

void TouchLookArea::OnDrag(const engine::PointerEvent& e) {
  if (!std::isfinite(e.delta.x) || !std::isfinite(e.delta.y)) return;
  GetEngine().GetInput().AddLook(e.delta * degreesPerUnit);
}

// ---- the layer ----

bool TouchLayerShown::ShowsFor(DataManager::TouchControlsMode mode, engine::InputKind last) {
  using Mode = DataManager::TouchControlsMode;
  switch (mode) {
    case Mode::On: return true;
    case Mode::Off: return false;
    case Mode::Auto: break;
  }
  // Only Auto gets here: the layer shows while touch was the last input.
  return last == engine::InputKind::Touch;
}

void TouchLayerShown::Created() {
  Apply();
  kindChanges_ = GetEngine().GetInput().onKindChanged.Connect([this](engine::InputKind) { Apply(); });
}

void TouchLayerShown::Apply() {
  auto* rect = Object().GetComponent<engine::UIRect>();
  if (!rect) return;
  // Looked at every frame too, so a change on the settings panel shows at once; read again
  // only after a write to the save.
  const uint64_t writes = GetEngine().PrefsWrites();
  // modeRead_ forces the first read, when modeReadAt_ does not yet stand for a real one.
  if (!modeRead_ || modeReadAt_ != writes) {
    mode_ = DataManager::Instance().TouchControls();
    modeReadAt_ = writes;
    modeRead_ = true;
  }
  rect->shown = ShowsFor(mode_, GetEngine().GetInput().LastKind());
}

}  // namespace game
