#pragma once
// The touch layer's walking and looking: the move pad, the area round it where the pad follows
// the finger, and the look area; and whether the layer shows at all.
#include <glm/vec2.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/signal.h"
#include "game/data/data_manager.h"

namespace kit {
class PlayerController;
}

namespace game {

// Dragging walks the player the way W A S D do: the direction and the speed come from the
// finger's offset from the pad's centre (full speed at `radius`); letting go stops.
class MovePad : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<kit::PlayerController> player;
  engine::Ref<engine::SceneObject> knob;  // drawn under the finger, inside the pad
  float radius = 100;                     // UI units

  // Centres the pad on a screen point (UI units) until the drag ends.
  void FollowTo(glm::vec2 point);
  void Track(glm::vec2 point);
  void Release();
  glm::vec2 Move() const { return move_; }

  void OnPointerDown(const engine::PointerEvent& e) override { Track(e.position); }
  void OnBeginDrag(const engine::PointerEvent& e) override { Track(e.position); }
  void OnDrag(const engine::PointerEvent& e) override { Track(e.position); }
  void OnEndDrag(const engine::PointerEvent&) override { Release(); }
  void OnPointerUp(const engine::PointerEvent&) override { Release(); }

  void Created() override;
  void Disabled() override { Release(); }

 private:
  void SetMove(glm::vec2 m);
  glm::vec3 home_{0.0f};  // where the pad is drawn when nobody touches it
  glm::vec2 move_{0.0f};
};

// The screen's left half round the pad. With the follow-control setting on, a touch there
// brings the pad under the finger and drags it from there; off, it does nothing.
class MovePadArea : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<MovePad> pad;
  bool follow = true;  // read from the settings when the level starts

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  bool StandsForView() const override { return true; }

  void Created() override;
};

// Dragging turns the view, as the mouse does (the same sensitivity and smoothing).
class TouchLookArea : public engine::Component, public engine::PointerHandler {
 public:
  float degreesPerUnit = 0.2f;  // at the default sensitivity

  void OnDrag(const engine::PointerEvent& e) override;
  bool StandsForView() const override { return true; }
};

// On the touch layer's root: shows the layer by the "Touch controls" setting, always, never,
// or (Auto, the default) while the last input came from a touch screen, so a player with a
// mouse, a keyboard or a pad sees the view. A hidden layer still works for whoever reaches its
// controls (the driver's clicks); the screen neither draws it nor lets the pointer at it.
class TouchLayerShown : public engine::Component {
 public:
  // Whether the layer shows for that setting and that last input.
  static bool ShowsFor(DataManager::TouchControlsMode mode, engine::InputKind last);
  void Created() override;
  void Frame() override { Apply(); }

 private:
  void Apply();
  engine::Connection kindChanges_;  // a change shows or hides the layer at once
  // The setting as read at the save's write count modeReadAt_.
  DataManager::TouchControlsMode mode_ = DataManager::TouchControlsMode::Auto;
  uint64_t modeReadAt_ = 0;
  bool modeRead_ = false;
};

}  // namespace game
