#pragma once
// Game controllers as engine input. In play: the left stick walks, the right stick looks, Start
// works the pause button, and the other buttons and the triggers are pad buttons, which the
// action table (kit/actions.h) turns into actions (by default the right trigger fires, the left
// zooms, X reloads, Y changes weapons, B throws a grenade, the right shoulder uses a medical
// kit); a short rumble when the player is hurt.
// Everywhere else (menus, the pause and result screens): a focus on one of the screen's buttons,
// moved with the d-pad or the left stick to the nearest button that way; A presses it (a switch
// flips, a slider steps with left and right), B is Back (Escape), the shoulders page the level
// list. The focus shows from the first pad input until the mouse moves.
// Everything reaches the game as engine input (pad buttons in play, the walking axis, look,
// pointer events, Escape for Back), so a session recording replays it.
#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/signal.h"

namespace kit {
class PlayerController;
}

namespace window {

class PadInput {
 public:
  static constexpr float kDeadZone = 0.2f;             // of a stick's full travel
  static constexpr float kLookDegreesPerSecond = 200.f;  // right stick fully over, before sensitivity
  static constexpr float kTriggerOn = 0.5f, kTriggerOff = 0.3f;
  static constexpr float kFocusStickOn = 0.6f, kFocusStickOff = 0.4f;

  PadInput() = default;
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Starts SDL's game controllers (its own mappings and SDL_GAMECONTROLLERCONFIG, which SDL
  // reads itself), adds the mappings of <dataDir>/gamecontrollerdb.txt when there is one (read
  // by ReadPadMappings; a quit waiting stops it), and opens the controllers already plugged in.
  // False when SDL cannot; `why` says why, or what of the file was refused or left out.
  bool Open(const std::string& dataDir, std::string* why);
  int Count() const { return static_cast<int>(pads_.size()); }

  // A controller event (and true), or false for any other. inPlay: a level is being played.
  bool Handle(engine::Engine& e, const SDL_Event& ev, bool inPlay);
  // Once a frame, before the game's: the right stick's look over dt, the focus kept on a
  // button that is there, and in play the player's blows heard, each one a rumble.
  void Frame(engine::Engine& e, float dt, bool inPlay);

  // The focused widget while the focus shows.
  engine::SceneObject* Focused() const { return shown_ ? focus_.get() : nullptr; }
  void HideFocus() { shown_ = false; }

 private:
  void Add(int deviceIndex);
  void Remove(SDL_JoystickID id);
  void PlayButton(engine::Engine& e, SDL_GameControllerButton b, bool down);
  void MenuButton(engine::Engine& e, SDL_GameControllerButton b);
  void PlayAxis(engine::Engine& e, SDL_GameControllerAxis a, float v);
  void MenuAxis(engine::Engine& e, SDL_GameControllerAxis a, float v);
  void LeavePlay(engine::Engine& e);
  void SetHeld(engine::Engine& e, engine::PadButton b, bool held);
  void MoveFocus(engine::Engine& e, glm::vec2 dir);
  void EnsureFocus(engine::Engine& e);
  void Press(engine::Engine& e);
  void StepSlider(engine::Engine& e, float dir);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool opened_ = false;
  // Play state.
  glm::vec2 leftStick_{0.f}, rightStick_{0.f};
  std::array<bool, engine::kPadButtonCount> held_{};  // in play, as the engine was told
  bool wasInPlay_ = false;
  engine::Ref<kit::PlayerController> player_;
  engine::Connection hurt_;  // the player's blows, for the rumble
  // Menu state.
  engine::Ref<engine::SceneObject> focus_;
  bool shown_ = false;
  glm::vec2 stickDir_{0.f};  // the direction the left stick last moved the focus in
};

// The nearest candidate from `from` in direction `dir` (unit), or -1 when none lies that way:
// those within 45 degrees of the direction come first, and sideways distance counts double.
int NearestInDirection(glm::vec2 from, glm::vec2 dir, const std::vector<glm::vec2>& centres);

}  // namespace window
