#pragma once
// What the player can do, and which keys, mouse buttons and pad buttons do it: one table for
// the whole game, read by the player, the weapons and the level, and changed at run time by
// whoever lets the player choose (Bind, Unbind, Rebind; ResetControls for the defaults).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

namespace kit {

enum class Action {
  WalkForward, WalkBack, WalkLeft, WalkRight,
  Fire, Zoom, Reload, Grenade, Medkit, NextWeapon,
  Weapon1, Weapon2, Weapon3, Weapon4, Weapon5, Weapon6, Weapon7, Weapon8, Weapon9,
  Pause,
};
inline constexpr int kActionCount = static_cast<int>(Action::Pause) + 1;
// "WalkForward", "Fire", "Weapon3"...: for a settings screen and a saved choice.
const char* ActionName(Action a);
std::optional<Action> ActionFromName(std::string_view name);
// Weapon1 for 0 ... Weapon9 for 8.
Action WeaponAction(int index);

// One thing a player presses: a key, a mouse button or a pad button.
struct Control {
  enum class Kind { Key, Mouse, Pad };
  Kind kind = Kind::Key;
  int code = 0;  // the engine's Key, MouseButton or PadButton

  static Control Of(engine::Key k) { return {Kind::Key, static_cast<int>(k)}; }
  static Control Of(engine::MouseButton b) { return {Kind::Mouse, static_cast<int>(b)}; }
  static Control Of(engine::PadButton b) { return {Kind::Pad, static_cast<int>(b)}; }
  bool operator==(const Control&) const = default;

  bool Down(const engine::Input& in) const;  // went down this frame
  bool Held(const engine::Input& in) const;
};
// "key R", "mouse left", "pad RightShoulder"; ControlFromName reads them back.
std::string ControlName(Control c);
std::optional<Control> ControlFromName(std::string_view name);

class ActionTable {
 public:
  // Adds the control to the action's (no change when it has it already).
  void Bind(Action a, Control c);
  void Unbind(Action a, Control c);
  // The action's controls become these (none: nothing does it).
  void Rebind(Action a, std::vector<Control> controls);
  const std::vector<Control>& ControlsOf(Action a) const { return bindings_[Index(a)]; }
  // The actions a control does, in the order of Action.
  std::vector<Action> ActionsOf(Control c) const;

  // Whether any of the action's controls went down this frame, or is held.
  bool Down(const engine::Input& in, Action a) const;
  bool Held(const engine::Input& in, Action a) const;

 private:
  static size_t Index(Action a) { return static_cast<size_t>(a); }
  std::array<std::vector<Control>, kActionCount> bindings_;
};

// The bindings a new game starts with.
ActionTable DefaultControls();
// The table in force, for the whole process.
ActionTable& Controls();
void ResetControls();

}  // namespace kit
