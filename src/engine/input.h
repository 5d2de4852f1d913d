#pragma once
// Keys that went down this frame, held keys, mouse look, and pointer events for UI elements.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/signal.h"

namespace engine {

class SceneObject;

// Every key of the keyboard, by where it is on a US layout. Their names (KeyName) are written
// into session recordings and driver scripts, so a name, once given, never changes.
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
  Escape, Enter, Tab, Space, Backspace, Insert, Delete, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftSuper, RightSuper,
  CapsLock, NumLock, ScrollLock, PrintScreen, Pause, Menu,
  Minus, Equals, LeftBracket, RightBracket, Backslash, IntlBackslash, Semicolon, Apostrophe, Grave, Comma, Period,
  Slash,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
};
inline constexpr int kKeyCount = static_cast<int>(Key::KeypadEquals) + 1;
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key k);

enum class MouseButton { Left = 0, Right = 1 };

// A game controller's buttons, the triggers counted as buttons (pulled past a point).
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::RightTrigger) + 1;
std::optional<PadButton> PadButtonFromName(std::string_view name);
const char* PadButtonName(PadButton b);

// Where the player's input comes from: the mouse, the keyboard or a pad, or a touch screen.
enum class InputKind { Desktop, Touch };

enum class PointerEventType { Down, Up, Click, BeginDrag, Drag, EndDrag };

struct PointerEvent {
  PointerEventType type;
  glm::vec2 position{0.f};  // screen position in UI units
  glm::vec2 delta{0.f};
};

// Components that take pointer events implement this.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  // An area that stands for the view itself (touch look, a follow-the-finger pad area): to a
  // mouse it is the view, not a widget.
  virtual bool StandsForView() const { return false; }
};

// Sees every piece of input as it is queued (a session recorder).
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void OnPressKey(Key k) = 0;
  virtual void OnHeld(Key k, bool held) = 0;
  virtual void OnPointer(SceneObject& target, const PointerEvent& e) = 0;
  virtual void OnLook(glm::vec2 d) = 0;
  virtual void OnMouseHeld(MouseButton b, bool held) = 0;
  virtual void OnPadHeld(PadButton b, bool held) = 0;
  virtual void OnMoveAxis(glm::vec2 axis) = 0;
};

class Input {
 public:
  // Queue input for the next frame.
  void PressKey(Key k);
  void SetHeld(Key k, bool held);
  void QueuePointer(SceneObject& target, PointerEvent e);
  void AddLook(glm::vec2 d);
  // Mouse buttons used for play (not for UI widgets, which get pointer events).
  void SetMouseHeld(MouseButton b, bool held);
  // A pad's buttons in play (the pad works the menus' widgets itself).
  void SetPadHeld(PadButton b, bool held);
  // Analog walking (a stick, the move pad): x right, y forward, each -1..1; held until changed.
  void SetMoveAxis(glm::vec2 axis);
  glm::vec2 MoveAxis() const { return moveAxis_; }
  // Null to stop watching.
  void SetTap(InputTap* tap) { tap_ = tap; }
  // What the last input came from; the window and the driver tell it as input arrives (the
  // pointer events of the move pad or the look area do not say: a mouse can work them too).
  // A change is told at once, before the input it came with reaches anything: a finger's first
  // touch finds the touch controls it brought up.
  void NoteKind(InputKind k) {
    if (k == lastKind_) return;
    lastKind_ = k;
    onKindChanged.Invoke(k);
  }
  InputKind LastKind() const { return lastKind_; }
  Signal<InputKind> onKindChanged;

  bool KeyDown(Key k) const { return down_.count(k) > 0; }  // went down this frame
  bool KeyHeld(Key k) const { return held_.count(k) > 0 || down_.count(k) > 0; }
  glm::vec2 Look() const { return look_; }  // mouse look this frame, in degrees
  bool MouseHeld(MouseButton b) const { return mouseHeld_[static_cast<int>(b)]; }
  bool MouseDown(MouseButton b) const { return mouseDown_[static_cast<int>(b)]; }  // went down this frame
  bool PadHeld(PadButton b) const { return padHeld_[static_cast<size_t>(b)]; }
  bool PadDown(PadButton b) const { return padDown_[static_cast<size_t>(b)]; }  // went down this frame
  // Whether any key or button went down this frame: most frames none did.
  bool AnyDown() const { return anyDown_; }

  // Engine use: move queued input into this frame, then deliver pointer events.
  void BeginFrame();
  void DispatchPointers();

 private:
  struct Queued {
    Ref<SceneObject> target;
    PointerEvent e;
  };
  std::set<Key> pendingDown_, down_, held_;
  std::vector<Queued> pendingPointers_, pointers_;
  glm::vec2 pendingLook_{0.f}, look_{0.f};
  bool mouseHeld_[2] = {false, false}, mouseDown_[2] = {false, false}, pendingMouseDown_[2] = {false, false};
  std::array<bool, kPadButtonCount> padHeld_{}, padDown_{}, pendingPadDown_{};
  bool anyDown_ = false, pendingAnyDown_ = false;
  glm::vec2 moveAxis_{0.f};
  InputTap* tap_ = nullptr;
  InputKind lastKind_ = InputKind::Desktop;
};

}  // namespace engine
