/*
 * Gathers input as it arrives into pending fields, which BeginFrame moves into the fields read
 * during the frame, so a press that comes in mid-frame is seen from the next BeginFrame until the
 * one after. Held states and the move axis skip that queue and apply at once. The calls that queue
 * or set input tell the tap first, before any state changes, because several compare the new value
 * with the old one. DispatchPointers has to run after BeginFrame, as it delivers only the pointer
 * events already moved over.
 */
#include "engine/input.h"

#include <iterator>
#include <utility>

#include "engine/object.h"

namespace engine {
namespace {
// As written on the key. Recordings and scripts hold these names: a name, once given, stays.
constexpr std::pair<Key, const char*> kKeys[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"},
    {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::F13, "F13"}, {Key::F14, "F14"}, {Key::F15, "F15"}, {Key::F16, "F16"}, {Key::F17, "F17"},
    {Key::F18, "F18"}, {Key::F19, "F19"}, {Key::F20, "F20"}, {Key::F21, "F21"}, {Key::F22, "F22"},
    {Key::F23, "F23"}, {Key::F24, "F24"},
    {Key::Escape, "Escape"}, {Key::Enter, "Enter"}, {Key::Tab, "Tab"}, {Key::Space, "Space"},
    {Key::Backspace, "Backspace"}, {Key::Insert, "Insert"}, {Key::Delete, "Delete"}, {Key::Home, "Home"},
    {Key::End, "End"}, {Key::PageUp, "PageUp"}, {Key::PageDown, "PageDown"},
    {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"}, {Key::LeftCtrl, "LeftCtrl"},
    {Key::RightCtrl, "RightCtrl"}, {Key::LeftAlt, "LeftAlt"}, {Key::RightAlt, "RightAlt"},
    {Key::LeftSuper, "LeftSuper"}, {Key::RightSuper, "RightSuper"},
    {Key::CapsLock, "CapsLock"}, {Key::NumLock, "NumLock"}, {Key::ScrollLock, "ScrollLock"},
    {Key::PrintScreen, "PrintScreen"}, {Key::Pause, "Pause"}, {Key::Menu, "Menu"},
    {Key::Minus, "Minus"}, {Key::Equals, "Equals"}, {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"}, {Key::Backslash, "Backslash"}, {Key::IntlBackslash, "IntlBackslash"},
    {Key::Semicolon, "Semicolon"}, {Key::Apostrophe, "Apostrophe"}, {Key::Grave, "Grave"},
    {Key::Comma, "Comma"}, {Key::Period, "Period"}, {Key::Slash, "Slash"},
    {Key::Keypad0, "Keypad0"}, {Key::Keypad1, "Keypad1"}, {Key::Keypad2, "Keypad2"}, {Key::Keypad3, "Keypad3"},
    {Key::Keypad4, "Keypad4"}, {Key::Keypad5, "Keypad5"}, {Key::Keypad6, "Keypad6"}, {Key::Keypad7, "Keypad7"},
    {Key::Keypad8, "Keypad8"}, {Key::Keypad9, "Keypad9"}, {Key::KeypadPeriod, "KeypadPeriod"},
    {Key::KeypadDivide, "KeypadDivide"}, {Key::KeypadMultiply, "KeypadMultiply"},
    {Key::KeypadMinus, "KeypadMinus"}, {Key::KeypadPlus, "KeypadPlus"}, {Key::KeypadEnter, "KeypadEnter"},
    {Key::KeypadEquals, "KeypadEquals"},
};
// A key added to the enum without a row here stops the build. kKeyCount is taken from the last
// enumerator, so a key placed after KeypadEquals must change that constant too.
static_assert(std::size(kKeys) == kKeyCount, "every key has one name");

constexpr std::pair<PadButton, const char*> kPadButtons[] = {
    {PadButton::A, "A"}, {PadButton::B, "B"}, {PadButton::X, "X"}, {PadButton::Y, "Y"},
    {PadButton::Back, "Back"}, {PadButton::Guide, "Guide"}, {PadButton::Start, "Start"},
    {PadButton::LeftStick, "LeftStick"}, {PadButton::RightStick, "RightStick"},
    {PadButton::LeftShoulder, "LeftShoulder"}, {PadButton::RightShoulder, "RightShoulder"},
    {PadButton::DpadUp, "DpadUp"}, {PadButton::DpadDown, "DpadDown"}, {PadButton::DpadLeft, "DpadLeft"},
    {PadButton::DpadRight, "DpadRight"}, {PadButton::LeftTrigger, "LeftTrigger"},
    {PadButton::RightTrigger, "RightTrigger"},
};
static_assert(std::size(kPadButtons) == kPadButtonCount, "every pad button has one name");

// The match is exact, case included: "A" gives Key::A, while "a" gives nullopt. The table's length
// is deduced from the array reference, so a new row needs no other change.
template <typename T, size_t N>
std::optional<T> FromName(const std::pair<T, const char*> (&names)[N], std::string_view name) {
  for (auto& [v, n] : names)
    if (name == n) return v;
  return std::nullopt;
}

// A value outside the table gives "?", which is a name in neither table, so reading it back yields
// nullopt. The results are string literals and stay valid for the whole run.
template <typename T, size_t N>
const char* NameOf(const std::pair<T, const char*> (&names)[N], T value) {
  for (auto& [v, n] : names)
    if (v == value) return n;
  return "?";
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) { return FromName(kKeys, name); }
const char* KeyName(Key k) { return NameOf(kKeys, k); }
std::optional<PadButton> PadButtonFromName(std::string_view name) { return FromName(kPadButtons, name); }
const char* PadButtonName(PadButton b) { return NameOf(kPadButtons, b); }

// Marks only the moment of going down and leaves held_ alone: without SetHeld the key still reads
// as held for that one frame, because KeyHeld also looks in down_. Two presses before one
// BeginFrame count as one in the set, though the tap hears both.
void Input::PressKey(Key k) {
  if (tap_) tap_->OnPressKey(k);
  pendingDown_.insert(k);
  pendingAnyDown_ = true;
}

// Unlike the mouse and pad versions this records no press: KeyDown and AnyDown learn of a key
// through PressKey alone.
void Input::SetHeld(Key k, bool held) {
  // Only changes reach the tap: a release of a key that is up is nothing to replay.
  if (tap_ && held != (held_.count(k) > 0)) tap_->OnHeld(k, held);
  if (held)
    held_.insert(k);
  else
    held_.erase(k);
}

void Input::SetMouseHeld(MouseButton b, bool held) {
  const int i = static_cast<int>(b);
  if (tap_ && held != mouseHeld_[i]) tap_->OnMouseHeld(b, held);
  // The press is the step from up to down, so this must come before the old state is overwritten
  // below. A click pressed and released between two frames still shows in MouseDown for the next
  // frame, with MouseHeld already false.
  if (held && !mouseHeld_[i]) pendingMouseDown_[i] = pendingAnyDown_ = true;
  mouseHeld_[i] = held;
}

void Input::SetPadHeld(PadButton b, bool held) {
  const auto i = static_cast<size_t>(b);
  // The cast to size_t turns a negative value into a huge one, so this single test covers both
  // ends, and such a button never reaches the tap.
  if (i >= padHeld_.size()) return;
  if (tap_ && held != padHeld_[i]) tap_->OnPadHeld(b, held);
  if (held && !padHeld_[i]) pendingPadDown_[i] = pendingAnyDown_ = true;
  padHeld_[i] = held;
}

void Input::QueuePointer(SceneObject& target, PointerEvent e) {
  if (tap_) tap_->OnPointer(target, e);
  // Kept as a Ref because delivery comes later; DispatchPointers drops the event if the Ref then
  // gives null.
  pendingPointers_.push_back({Ref<SceneObject>(&target), e});
}

void Input::AddLook(glm::vec2 d) {
  if (tap_ && d != glm::vec2(0.f)) tap_->OnLook(d);
  // Moves add up until the next frame: (1, 0) and then (2, -1) are read as one look of (3, -1).
  pendingLook_ += d;
}

void Input::SetMoveAxis(glm::vec2 axis) {
  // Clamped before the comparison, so the tap and moveAxis_ get the same value and a stick pushed
  // past its limit is not a change each time. Each axis is cut on its own: (1.5, 0.5) becomes (1,
  // 0.5).
  axis = glm::clamp(axis, glm::vec2(-1.f), glm::vec2(1.f));
  if (tap_ && axis != moveAxis_) tap_->OnMoveAxis(axis);
  moveAxis_ = axis;
}

// Each exchange takes the pending value and empties it in one step, so a frame without new input
// clears the last one's presses and look. Pointer events not yet dispatched are replaced, not
// kept.
void Input::BeginFrame() {
  down_ = std::exchange(pendingDown_, {});
  pointers_ = std::exchange(pendingPointers_, {});
  look_ = std::exchange(pendingLook_, glm::vec2(0.f));
  for (int i = 0; i < 2; ++i) mouseDown_[i] = std::exchange(pendingMouseDown_[i], false);
  padDown_ = std::exchange(pendingPadDown_, {});
  anyDown_ = std::exchange(pendingAnyDown_, false);
}

namespace {
// A handler that does not override a hook runs the empty default, and DispatchPointers still
// counts the event as handled.
void Deliver(PointerHandler& h, const PointerEvent& e) {
  switch (e.type) {
    case PointerEventType::Down: h.OnPointerDown(e); break;
    case PointerEventType::Up: h.OnPointerUp(e); break;
    case PointerEventType::Click: h.OnPointerClick(e); break;
    case PointerEventType::BeginDrag: h.OnBeginDrag(e); break;
    case PointerEventType::Drag: h.OnDrag(e); break;
    case PointerEventType::EndDrag: h.OnEndDrag(e); break;
  }
}
}  // namespace

void Input::DispatchPointers() {
  // Taken into a local first, so handlers that call back into Input cannot change the list being
  // walked, and a second call delivers nothing twice.
  auto events = std::exchange(pointers_, {});
  for (auto& q : events) {
    // The event goes to the nearest object, from the target upwards, that takes pointer events.
    for (SceneObject* o = q.target.get(); o; o = o->Parent()) {
      // An inactive target ends the search, so its event is dropped and does not pass to an active
      // parent.
      if (!o->ActiveInHierarchy()) break;
      bool handled = false;
      // Indexed, with the size read again each time, because a handler may add a component to this
      // object and make the vector move its storage.
      for (size_t i = 0; i < o->Components().size(); ++i) {
        Component* c = o->Components()[i].get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        // Asked anew for each component, since an earlier handler may have switched this one off.
        // Every enabled handler on the object gets the event, and only then does the climb stop.
        if (h && c->IsActiveAndEnabled()) {
          Deliver(*h, q.e);
          handled = true;
        }
      }
      if (handled) break;
    }
  }
}

}  // namespace engine
