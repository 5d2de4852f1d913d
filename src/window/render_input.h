#pragma once
// The window's keyboard and mouse as engine input.
#include <SDL_events.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "window/render_layout.h"
#include "window/render_pad.h"
#include "window/render_ui.h"

namespace window {

class AdOverlay;

// Turns a mouse on the screen into the engine's pointer events, the same ones the driver's
// click and drag commands queue: Down, Up, Click for a click; Down, BeginDrag, Drag...,
// EndDrag, Up for a drag. Events go to the widget that owns the pointer handler under the
// press (see HitTest and PointerOwner).
class PointerRouter {
 public:
  // Movement from the press point, in UI units, before a press becomes a drag.
  static constexpr float kDragThreshold = 8.f;

  // Positions are in UI units.
  void Move(engine::Engine& e, glm::vec2 p);
  void Press(engine::Engine& e, glm::vec2 p);
  void Release(engine::Engine& e, glm::vec2 p);
  // Ends a press or drag without a click (focus lost, the pointer taken for mouse look).
  void Cancel(engine::Engine& e);
  // Hit again at the last position: widgets move and appear without the mouse moving.
  void Refresh(engine::Engine& e);

  // The pointer owner under the pointer, and the one being pressed, for highlighting.
  engine::SceneObject* Hovered() const { return hovered_.get(); }
  engine::SceneObject* Pressed() const { return down_ ? target_.get() : nullptr; }
  bool Dragging() const { return dragging_; }

 private:
  void Send(engine::Engine& e, engine::PointerEventType t, glm::vec2 p, glm::vec2 delta = {});
  engine::Ref<engine::SceneObject> target_, hovered_;
  bool down_ = false;
  bool dragging_ = false;
  glm::vec2 pressAt_{0.f}, last_{0.f};
};

// The window's keyboard and mouse as engine input. Keys go down on press and stay held until
// released. While the pointer is free, the left button works the widgets through a
// PointerRouter. While it is taken for mouse look, motion turns into look degrees and the
// buttons are the engine's play buttons (left fires, right zooms).
// The pointer is taken while the level scene is active and no shown panel but the HUD (a
// panel named with "hud") is up. Escape hands it back (the key still reaches the game, which
// pauses, and the pause screen holds the pointer), and so does the window losing focus; then a
// click on the view, not on a widget, takes it again, and that click does nothing else (no
// shot). A panel showing resets that, so the level takes the pointer again when the panel
// closes.
// While an ad shows (see SetAdOverlay) the mouse and fingers work the ad's overlay only, the
// pointer is never taken and key presses do not reach the game; what was pressed when it came
// up is let go. A press the overlay took keeps its moves and release, and a press where SKIP
// was just after the ad left is the overlay's too (AdOverlay::kSkipAfterSeconds), so a click on
// SKIP never reaches the game.
// Fingers on a touch screen work the widgets as the mouse does, several at once, each through
// its own PointerRouter, whether or not the mouse is taken for look; the mouse events SDL makes
// from touches are ignored (the finger events already did the work). Game controllers: see
// PadInput. Each event tells the engine what the player's input comes from now (a finger, or
// the mouse, a key or a pad: engine::InputKind), before it is handled, so the level's touch
// controls are up for the finger that brought them.
class WindowInput {
 public:
  static constexpr float kLookDegreesPerPixel = 0.12f;

  explicit WindowInput(std::string levelScene) : levelScene_(std::move(levelScene)) {}
  void SetAdOverlay(AdOverlay* overlay) { ad_ = overlay; }

  // windowToPixels: frame pixels per window unit (above 1 on high-density screens).
  void Handle(engine::Engine& e, const SDL_Event& ev, const UiView& view, glm::vec2 windowToPixels);
  // Once a frame, before the game's: hover follows widgets that moved under a still pointer,
  // and the pads do their part of the frame of dt seconds (see PadInput::Frame).
  void Refresh(engine::Engine& e, float dt = 0);
  // Game controllers: see PadInput::Open.
  bool OpenPads(const std::string& dataDir, std::string* why) { return pad_.Open(dataDir, why); }
  // Whether a level is being played: the level scene, no panel that holds the pointer, no ad.
  bool InPlay(engine::Engine& e) const;
  // Whether the pointer should be taken for mouse look now.
  bool WantLook(engine::Engine& e);
  bool LookTaken() const { return lookTaken_; }
  // The window took (or gave back) the pointer; a press in progress is called off.
  void SetLookTaken(engine::Engine& e, bool taken);
  bool QuitRequested() const { return quit_; }
  PointerLook Highlights() const { return {pointer_.Hovered(), pointer_.Pressed(), pad_.Focused()}; }

 private:
  void ReleaseHeldKeys(engine::Engine& e);
  void Finger(engine::Engine& e, const SDL_TouchFingerEvent& f, const UiView& view, Uint32 type);
  void CancelFingers(engine::Engine& e);
  void ReleaseMouseButtons(engine::Engine& e);
  // When an ad comes up, lets go of everything pressed in the game under it.
  void CoverPlay(engine::Engine& e);

  bool AdShowing() const;

  std::string levelScene_;
  AdOverlay* ad_ = nullptr;
  PointerRouter pointer_;
  // One router a finger: each finger works the control it first touched, whatever the others do.
  std::map<SDL_FingerID, PointerRouter> fingers_;
  // Presses the ad's overlay took: their moves and releases are the overlay's alone.
  std::set<SDL_FingerID> adFingers_;
  bool adMouse_ = false;
  bool playCovered_ = false;  // the ad was up at the last look: the game's presses were let go
  PadInput pad_;
  std::set<engine::Key> held_;
  bool quit_ = false;
  bool focused_ = true;
  bool lookTaken_ = false;
  bool lookHandedBack_ = false;  // Escape or another window got the pointer
  bool takingClick_ = false;     // the left button went down to take the pointer back
};

// The engine key for a keyboard key; the keypad's digits count as the number row's.
std::optional<engine::Key> KeyForScancode(SDL_Scancode sc);

}  // namespace window
