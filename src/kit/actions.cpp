/*
 * Maps the player's actions to keys, mouse buttons and pad buttons, and answers whether an action
 * is pressed or held. Controls() owns the one table in force, built from DefaultControls on first
 * use; callers query it with the frame's Input and may rebind it. Each action has its own list of
 * controls, and one control may sit in several lists. The name functions turn actions and controls
 * into text and back, so that a choice can be saved.
 */
#include "kit/actions.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kit {
namespace {

// Read in both directions, by ActionName and ActionFromName, so a new action needs just one entry
// here. Changing a name makes choices saved under the old one unreadable.
constexpr std::pair<Action, const char*> kActions[] = {
    {Action::WalkForward, "WalkForward"}, {Action::WalkBack, "WalkBack"}, {Action::WalkLeft, "WalkLeft"},
    {Action::WalkRight, "WalkRight"},     {Action::Fire, "Fire"},         {Action::Zoom, "Zoom"},
    {Action::Reload, "Reload"},           {Action::Grenade, "Grenade"},   {Action::Medkit, "Medkit"},
    {Action::NextWeapon, "NextWeapon"},   {Action::Weapon1, "Weapon1"},   {Action::Weapon2, "Weapon2"},
    {Action::Weapon3, "Weapon3"},         {Action::Weapon4, "Weapon4"},   {Action::Weapon5, "Weapon5"},
    {Action::Weapon6, "Weapon6"},         {Action::Weapon7, "Weapon7"},   {Action::Weapon8, "Weapon8"},
    {Action::Weapon9, "Weapon9"},         {Action::Pause, "Pause"},
};
// Compares the counts only: an action listed twice in place of another would still pass.
static_assert(std::size(kActions) == kActionCount, "every action has one name");

constexpr const char* kMouseNames[] = {"left", "right"};

}  // namespace

const char* ActionName(Action a) {
  for (auto& [action, name] : kActions)
    if (action == a) return name;
  return "?";
}

// The match is exact, including case; an unknown name gives no action.
std::optional<Action> ActionFromName(std::string_view name) {
  for (auto& [action, n] : kActions)
    if (name == n) return action;
  return std::nullopt;
}

// Relies on Weapon1 to Weapon9 standing together and in order in the enum. An index outside 0 to 8
// is clamped, so 12 gives Weapon9.
Action WeaponAction(int index) { return static_cast<Action>(static_cast<int>(Action::Weapon1) + std::clamp(index, 0, 8)); }

// The kind decides which engine enum the code is cast back to; the same number means different
// things for a key and a button.
bool Control::Down(const engine::Input& in) const {
  switch (kind) {
    case Kind::Key: return in.KeyDown(static_cast<engine::Key>(code));
    case Kind::Mouse: return in.MouseDown(static_cast<engine::MouseButton>(code));
    case Kind::Pad: return in.PadDown(static_cast<engine::PadButton>(code));
  }
  return false;
}

bool Control::Held(const engine::Input& in) const {
  switch (kind) {
    case Kind::Key: return in.KeyHeld(static_cast<engine::Key>(code));
    case Kind::Mouse: return in.MouseHeld(static_cast<engine::MouseButton>(code));
    case Kind::Pad: return in.PadHeld(static_cast<engine::PadButton>(code));
  }
  return false;
}

std::string ControlName(Control c) {
  switch (c.kind) {
    case Control::Kind::Key: return std::string("key ") + engine::KeyName(static_cast<engine::Key>(c.code));
    case Control::Kind::Mouse:
      // The range check keeps a code beyond the two named buttons from reading past the array;
      // such a control is named "mouse ?", which ControlFromName does not read back.
      return std::string("mouse ") + (c.code >= 0 && c.code < 2 ? kMouseNames[c.code] : "?");
    case Control::Kind::Pad: return std::string("pad ") + engine::PadButtonName(static_cast<engine::PadButton>(c.code));
  }
  return "?";
}

// Splits at the first space only, so the rest may itself contain spaces. "mouse right" becomes the
// kind "mouse" and the name "right", which is button 1.
std::optional<Control> ControlFromName(std::string_view name) {
  const size_t space = name.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view kind = name.substr(0, space), what = name.substr(space + 1);
  if (kind == "key") {
    if (auto k = engine::KeyFromName(what)) return Control::Of(*k);
  } else if (kind == "mouse") {
    for (int i = 0; i < 2; ++i)
      if (what == kMouseNames[i]) return Control::Of(static_cast<engine::MouseButton>(i));
  } else if (kind == "pad") {
    if (auto b = engine::PadButtonFromName(what)) return Control::Of(*b);
  }
  return std::nullopt;
}

// Does not take the control away from other actions; a caller wanting that can find them with
// ActionsOf and call Unbind.
void ActionTable::Bind(Action a, Control c) {
  auto& list = bindings_[Index(a)];
  if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

void ActionTable::Unbind(Action a, Control c) { std::erase(bindings_[Index(a)], c); }

// The list is taken by value, so passing this action's own ControlsOf is fine although the old
// list is cleared first. Adding through Bind drops duplicates.
void ActionTable::Rebind(Action a, std::vector<Control> controls) {
  auto& list = bindings_[Index(a)];
  list.clear();
  for (const Control& c : controls) Bind(a, c);
}

std::vector<Action> ActionTable::ActionsOf(Control c) const {
  std::vector<Action> out;
  for (int i = 0; i < kActionCount; ++i) {
    const auto& list = bindings_[static_cast<size_t>(i)];
    if (std::find(list.begin(), list.end(), c) != list.end()) out.push_back(static_cast<Action>(i));
  }
  return out;
}

bool ActionTable::Down(const engine::Input& in, Action a) const {
  // A quick way out for frames in which nothing went down. Held has no such test, as a held
  // control may have gone down in an earlier frame.
  if (!in.AnyDown()) return false;
  const auto& list = bindings_[Index(a)];
  return std::any_of(list.begin(), list.end(), [&](const Control& c) { return c.Down(in); });
}

bool ActionTable::Held(const engine::Input& in, Action a) const {
  const auto& list = bindings_[Index(a)];
  return std::any_of(list.begin(), list.end(), [&](const Control& c) { return c.Held(in); });
}

ActionTable DefaultControls() {
  using engine::Key;
  using engine::MouseButton;
  using engine::PadButton;
  ActionTable t;
  t.Rebind(Action::WalkForward, {Control::Of(Key::W)});
  t.Rebind(Action::WalkBack, {Control::Of(Key::S)});
  t.Rebind(Action::WalkLeft, {Control::Of(Key::A)});
  t.Rebind(Action::WalkRight, {Control::Of(Key::D)});
  t.Rebind(Action::Fire, {Control::Of(MouseButton::Left), Control::Of(PadButton::RightTrigger)});
  // Each press toggles the zoom.
  t.Rebind(Action::Zoom, {Control::Of(Key::Q), Control::Of(MouseButton::Right), Control::Of(PadButton::LeftTrigger)});
  t.Rebind(Action::Reload, {Control::Of(Key::R), Control::Of(PadButton::X)});
  t.Rebind(Action::Grenade, {Control::Of(Key::G), Control::Of(PadButton::B)});
  t.Rebind(Action::Medkit, {Control::Of(Key::H), Control::Of(PadButton::RightShoulder)});
  t.Rebind(Action::NextWeapon, {Control::Of(Key::Tab), Control::Of(PadButton::Y)});
  // Counts on the engine's digit and keypad codes running in sequence: n = 2 binds Weapon3 to Num3
  // and Keypad3.
  for (int n = 0; n < 9; ++n)
    t.Rebind(WeaponAction(n), {Control::Of(static_cast<Key>(static_cast<int>(Key::Num1) + n)),
                               Control::Of(static_cast<Key>(static_cast<int>(Key::Keypad1) + n))});
  // The pad's Start works the level's pause button, as a touch does (no ad first): it is the
  // pad's own, not this action's.
  t.Rebind(Action::Pause, {Control::Of(Key::Escape)});
  return t;
}

// Returns a reference to the live table, so a change made through it takes effect at the next
// query.
ActionTable& Controls() {
  // Read and changed on the main thread only, like the engine.
  static ActionTable table = DefaultControls();
  return table;
}

// Assigns into the same table, so references from Controls() stay valid and see the defaults; the
// player's own bindings are lost.
void ResetControls() { Controls() = DefaultControls(); }

}  // namespace kit
