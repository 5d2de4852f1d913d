#include "window/render_input.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/ui.h"
#include "window/render_ad_overlay.h"
#include "window/render_layout.h"

namespace window {

using engine::PointerEventType;

void PointerRouter::Send(engine::Engine& e, PointerEventType t, glm::vec2 p, glm::vec2 delta) {
  if (auto* o = target_.get()) e.GetInput().QueuePointer(*o, {t, p, delta});
}

void PointerRouter::Refresh(engine::Engine& e) { hovered_ = PointerOwner(HitTest(e, last_)); }

void PointerRouter::Move(engine::Engine& e, glm::vec2 p) {
  const glm::vec2 prev = last_;
  last_ = p;
  Refresh(e);
  if (!down_ || !target_) return;
  if (!dragging_) {
    if (glm::length(p - pressAt_) < kDragThreshold) return;
    dragging_ = true;
    Send(e, PointerEventType::BeginDrag, pressAt_);
    Send(e, PointerEventType::Drag, p, p - pressAt_);
    return;
  }
  Send(e, PointerEventType::Drag, p, p - prev);
}

void PointerRouter::Press(engine::Engine& e, glm::vec2 p) {
  if (down_) Cancel(e);
  last_ = pressAt_ = p;
  down_ = true;
  dragging_ = false;
  // A press on a blocking widget without a handler is swallowed: nothing below reacts.
  target_ = PointerOwner(HitTest(e, p));
  hovered_ = target_;
  Send(e, PointerEventType::Down, p);
}

void PointerRouter::Release(engine::Engine& e, glm::vec2 p) {
  if (!down_) return;
  last_ = p;
  if (dragging_) {
    Send(e, PointerEventType::EndDrag, p);
    Send(e, PointerEventType::Up, p);
  } else {
    Send(e, PointerEventType::Up, p);
    // A click needs the release over the widget that took the press.
    if (target_ && PointerOwner(HitTest(e, p)) == target_.get()) Send(e, PointerEventType::Click, p);
  }
  down_ = dragging_ = false;
  target_ = nullptr;
  Refresh(e);
}

void PointerRouter::Cancel(engine::Engine& e) {
  if (down_) {
    if (dragging_) Send(e, PointerEventType::EndDrag, last_);
    Send(e, PointerEventType::Up, last_);
  }
  down_ = dragging_ = false;
  target_ = nullptr;
  hovered_ = nullptr;
}

std::optional<engine::Key> KeyForScancode(SDL_Scancode sc) {
  using engine::Key;
  auto from = [](Key first, int i) { return static_cast<Key>(static_cast<int>(first) + i); };
  // The runs SDL numbers in a row.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return from(Key::A, sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return from(Key::Num1, sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return from(Key::F1, sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return from(Key::F13, sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return from(Key::Keypad1, sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_LGUI: return Key::LeftSuper;
    case SDL_SCANCODE_RGUI: return Key::RightSuper;
    case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key::NumLock;
    case SDL_SCANCODE_SCROLLLOCK: return Key::ScrollLock;
    case SDL_SCANCODE_PRINTSCREEN: return Key::PrintScreen;
    case SDL_SCANCODE_PAUSE: return Key::Pause;
    case SDL_SCANCODE_APPLICATION: return Key::Menu;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_NONUSHASH: return Key::Backslash;  // where ISO boards have it
    case SDL_SCANCODE_NONUSBACKSLASH: return Key::IntlBackslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
    case SDL_SCANCODE_GRAVE: return Key::Grave;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_KP_EQUALS: return Key::KeypadEquals;
    default: return std::nullopt;
  }
}

namespace {
bool InLevel(engine::Engine& e, const std::string& level) {
  return e.ActiveScene() && e.ActiveScene()->Name() == level;
}

// A press on the view itself: on no widget, or on an area that stands for the view.
bool OnView(engine::Engine& e, glm::vec2 at) {
  engine::SceneObject* owner = PointerOwner(HitTest(e, at));
  if (!owner) return true;
  for (auto& c : owner->Components())
    if (auto* h = dynamic_cast<engine::PointerHandler*>(c.get()); h && c->IsActiveAndEnabled() && h->StandsForView())
      return true;
  return false;
}

// What an event says of the player's hands: a finger on the screen, or the mouse, the keyboard
// or a pad (a stick once it is pushed past a quarter, so a resting stick's drift says nothing).
std::optional<engine::InputKind> KindOf(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      return engine::InputKind::Touch;
    case SDL_KEYDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_CONTROLLERBUTTONDOWN: return engine::InputKind::Desktop;
    case SDL_CONTROLLERAXISMOTION:
      if (std::abs(static_cast<int>(ev.caxis.value)) > SDL_JOYSTICK_AXIS_MAX / 4) return engine::InputKind::Desktop;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// A shown panel that holds the pointer (pause, result, settings...) takes it from the look.
bool PanelWantsPointer(engine::Engine& e) {
  bool wants = false;
  WalkShown(e, [&](engine::SceneObject& o) {
    if (wants) return;
    if (const auto* p = o.GetComponent<engine::Panel>()) wants = p->holdsPointer;
  });
  return wants;
}
}  // namespace

void WindowInput::ReleaseHeldKeys(engine::Engine& e) {
  for (engine::Key k : held_) e.GetInput().SetHeld(k, false);
  held_.clear();
}

void WindowInput::ReleaseMouseButtons(engine::Engine& e) {
  e.GetInput().SetMouseHeld(engine::MouseButton::Left, false);
  e.GetInput().SetMouseHeld(engine::MouseButton::Right, false);
}

bool WindowInput::AdShowing() const { return ad_ && ad_->Showing(); }

void WindowInput::Finger(engine::Engine& e, const SDL_TouchFingerEvent& f, const UiView& view, Uint32 type) {
  // Finger positions are fractions of the window, which the frame fills.
  const glm::vec2 at = view.ToUi({f.x * static_cast<float>(view.pixelWidth), f.y * static_cast<float>(view.pixelHeight)});
  if (type == SDL_FINGERDOWN) {
    if (ad_ && ad_->Press(at)) {
      adFingers_.insert(f.fingerId);
      return;
    }
    fingers_[f.fingerId].Press(e, at);
    return;
  }
  // A finger the overlay took is the overlay's to the end, whether or not the ad is still up.
  if (adFingers_.count(f.fingerId)) {
    if (type == SDL_FINGERUP) {
      adFingers_.erase(f.fingerId);
      ad_->Release(at);
    }
    return;
  }
  auto it = fingers_.find(f.fingerId);
  if (it == fingers_.end()) return;
  if (type == SDL_FINGERMOTION) {
    it->second.Move(e, at);
  } else {
    it->second.Release(e, at);
    fingers_.erase(it);
  }
}

void WindowInput::CoverPlay(engine::Engine& e) {
  if (!AdShowing()) {
    playCovered_ = false;
    return;
  }
  if (playCovered_) return;
  // The ad came up: what was pressed under it lets go now, so no drag walks or turns on under
  // the ad and no trigger stays held.
  playCovered_ = true;
  pointer_.Cancel(e);
  CancelFingers(e);
  ReleaseMouseButtons(e);
}

void WindowInput::CancelFingers(engine::Engine& e) {
  for (auto& [id, router] : fingers_) router.Cancel(e);
  fingers_.clear();
}

void WindowInput::Handle(engine::Engine& e, const SDL_Event& ev, const UiView& view, glm::vec2 windowToPixels) {
  auto& in = e.GetInput();
  // The mouse that SDL plays from touches: the finger events have done it already.
  if ((ev.type == SDL_MOUSEMOTION && ev.motion.which == SDL_TOUCH_MOUSEID) ||
      ((ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) && ev.button.which == SDL_TOUCH_MOUSEID) ||
      (ev.type == SDL_MOUSEWHEEL && ev.wheel.which == SDL_TOUCH_MOUSEID))
    return;
  if (const auto kind = KindOf(ev)) in.NoteKind(*kind);
  if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP) {
    // And the touches SDL plays from the mouse, where it is told to.
    if (ev.tfinger.touchId != SDL_MOUSE_TOUCHID) Finger(e, ev.tfinger, view, ev.type);
    return;
  }
  auto toUi = [&](int x, int y) { return view.ToUi(glm::vec2(static_cast<float>(x), static_cast<float>(y)) * windowToPixels); };
  if (ev.type >= SDL_CONTROLLERAXISMOTION && ev.type <= SDL_CONTROLLERDEVICEREMAPPED) {
    // The ad is skipped with the mouse; meanwhile the pad only keeps track of its devices.
    const bool device = ev.type == SDL_CONTROLLERDEVICEADDED || ev.type == SDL_CONTROLLERDEVICEREMOVED;
    if (device || !AdShowing()) pad_.Handle(e, ev, InPlay(e));
    return;
  }
  CoverPlay(e);
  if (AdShowing()) {
    // The ad covers the game: the mouse is the overlay's, even where the pointer is still taken
    // for look (it is handed back at the end of the frame), and keys go down only once it is
    // gone (releases still pass, so nothing stays held).
    switch (ev.type) {
      case SDL_MOUSEMOTION: ad_->Move(toUi(ev.motion.x, ev.motion.y)); return;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button != SDL_BUTTON_LEFT) return;
        // A pointer still taken has no place on the screen: not a press on SKIP.
        ad_->Press(lookTaken_ ? glm::vec2(1e9f) : toUi(ev.button.x, ev.button.y));
        adMouse_ = true;
        takingClick_ = false;
        return;
      case SDL_KEYDOWN: return;
      default: break;
    }
  }
  if (ev.type == SDL_MOUSEBUTTONUP && ev.button.button == SDL_BUTTON_LEFT && adMouse_) {
    // The release of a press the overlay took is the overlay's too, even once the ad is gone.
    adMouse_ = false;
    ad_->Release(toUi(ev.button.x, ev.button.y));
    return;
  }
  if (ev.type == SDL_MOUSEBUTTONUP && AdShowing()) return;  // only the left one counts there
  if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT && !lookTaken_ && ad_ &&
      ad_->Press(toUi(ev.button.x, ev.button.y))) {
    // Where SKIP was, just after the ad left: a click meant for it.
    pointer_.Cancel(e);
    adMouse_ = true;
    return;
  }
  // A release the overlay missed (let go outside the window): this press is the game's.
  if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT) adMouse_ = false;
  switch (ev.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go while another window had the keyboard would otherwise stay held.
        focused_ = false;
        // Coming back takes a click on the view, as after Escape: the click that brings the
        // window forward must not land on a pointer already taken, as a shot.
        lookHandedBack_ = true;
        ReleaseHeldKeys(e);
        ReleaseMouseButtons(e);
        takingClick_ = false;  // its release goes to the other window
        adMouse_ = false;
        adFingers_.clear();
        pointer_.Cancel(e);
        CancelFingers(e);
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      if (ev.key.repeat) break;
      auto k = KeyForScancode(ev.key.keysym.scancode);
      if (!k) break;
      if (*k == engine::Key::Escape && lookTaken_) lookHandedBack_ = true;
      in.PressKey(*k);
      in.SetHeld(*k, true);
      held_.insert(*k);
      break;
    }
    case SDL_KEYUP: {
      auto k = KeyForScancode(ev.key.keysym.scancode);
      if (!k) break;
      in.SetHeld(*k, false);
      held_.erase(*k);
      break;
    }
    case SDL_MOUSEMOTION:
      pad_.HideFocus();
      if (lookTaken_)
        in.AddLook({static_cast<float>(ev.motion.xrel) * kLookDegreesPerPixel,
                    -static_cast<float>(ev.motion.yrel) * kLookDegreesPerPixel});
      else
        pointer_.Move(e, toUi(ev.motion.x, ev.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      if (ev.button.button == SDL_BUTTON_LEFT && takingClick_) {
        // The rest of the click that took the pointer, which only takes it.
        if (!down) takingClick_ = false;
        break;
      }
      if (lookTaken_) {
        if (ev.button.button == SDL_BUTTON_LEFT) in.SetMouseHeld(engine::MouseButton::Left, down);
        if (ev.button.button == SDL_BUTTON_RIGHT) in.SetMouseHeld(engine::MouseButton::Right, down);
        break;
      }
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 at = toUi(ev.button.x, ev.button.y);
      // A click on the level's view, away from the widgets, takes the pointer back for look.
      if (down && lookHandedBack_ && OnView(e, at)) {
        lookHandedBack_ = false;
        takingClick_ = true;
        break;
      }
      if (down)
        pointer_.Press(e, at);
      else
        pointer_.Release(e, at);
      break;
    }
    default: break;
  }
}

void WindowInput::Refresh(engine::Engine& e, float dt) {
  if (ad_) ad_->Frame(dt);
  CoverPlay(e);
  if (!lookTaken_) pointer_.Refresh(e);
  pad_.Frame(e, dt, InPlay(e));
}

bool WindowInput::InPlay(engine::Engine& e) const {
  return !AdShowing() && InLevel(e, levelScene_) && !PanelWantsPointer(e);
}

bool WindowInput::WantLook(engine::Engine& e) {
  if (ad_ && ad_->Busy()) return false;  // the player needs the pointer for SKIP, and a late click on it is its own
  if (!InLevel(e, levelScene_) || PanelWantsPointer(e)) {
    lookHandedBack_ = false;
    return false;
  }
  return focused_ && !lookHandedBack_;
}

void WindowInput::SetLookTaken(engine::Engine& e, bool taken) {
  if (taken && !lookTaken_) pointer_.Cancel(e);
  if (!taken && lookTaken_) ReleaseMouseButtons(e);  // a held trigger must not keep firing
  lookTaken_ = taken;
}

}  // namespace window
