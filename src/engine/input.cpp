/*
 * Collects input between frames and hands it to the game one frame at a time. Key presses, mouse
 * presses, look movement and pointer events wait in pending members until BeginFrame moves them
 * into the current frame; held keys, held buttons and the move axis change at once.
 * DispatchPointers then delivers the frame's pointer events, so it has to follow BeginFrame. A
 * tap, when set, is told of input before it is stored.
 */
#include "engine/input.h"

#include <array>
#include <utility>

#include "engine/object.h"

namespace engine {
namespace {
// The array size must match the number of entries: a spare slot would hold a null name, which
// KeyFromName would then compare against.
constexpr std::array<std::pair<Key, const char*>, 23> kKeys{{
    {Key::C, "C"},         {Key::Escape, "Escape"}, {Key::Space, "Space"}, {Key::R, "R"},
    {Key::W, "W"},         {Key::A, "A"},           {Key::S, "S"},         {Key::D, "D"},
    {Key::Q, "Q"},         {Key::E, "E"},           {Key::G, "G"},         {Key::H, "H"},
    {Key::Num1, "1"},      {Key::Num2, "2"},        {Key::Num3, "3"},      {Key::Num4, "4"},
    {Key::Num5, "5"},      {Key::Num6, "6"},        {Key::Num7, "7"},      {Key::Num8, "8"},
    {Key::Num9, "9"},      {Key::Tab, "Tab"},       {Key::Enter, "Enter"},
}};
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (auto& [k, n] : kKeys)
    if (name == n) return k;
  return std::nullopt;
}

const char* KeyName(Key k) {
  for (auto& [key, n] : kKeys)
    if (key == k) return n;
  return "?";
}

void Input::PressKey(Key k) {
  if (tap_) tap_->OnPressKey(k);
  pendingDown_.insert(k);
}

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
  // Only the change from up to down counts as a press. It stays pending even if the button is
  // released before the next frame, so a quick click is still seen.
  if (held && !mouseHeld_[i]) pendingMouseDown_[i] = true;
  mouseHeld_[i] = held;
}

void Input::QueuePointer(SceneObject& target, PointerEvent e) {
  if (tap_) tap_->OnPointer(target, e);
  pendingPointers_.push_back({Ref<SceneObject>(&target), e});
}

void Input::AddLook(glm::vec2 d) {
  if (tap_ && d != glm::vec2(0.f)) tap_->OnLook(d);
  pendingLook_ += d;
}

void Input::SetMoveAxis(glm::vec2 axis) {
  // Clamped per component before the comparison, so going from 1 to 1.5 is no change for the tap.
  // A diagonal (1, 1) keeps its length of about 1.41.
  axis = glm::clamp(axis, glm::vec2(-1.f), glm::vec2(1.f));
  if (tap_ && axis != moveAxis_) tap_->OnMoveAxis(axis);
  moveAxis_ = axis;
}

void Input::BeginFrame() {
  down_ = std::exchange(pendingDown_, {});
  pointers_ = std::exchange(pendingPointers_, {});
  look_ = std::exchange(pendingLook_, glm::vec2(0.f));
  for (int i = 0; i < 2; ++i) mouseDown_[i] = std::exchange(pendingMouseDown_[i], false);
}

namespace {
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
  // Taken out first, so a second call in the same frame delivers nothing twice.
  auto events = std::exchange(pointers_, {});
  for (auto& q : events) {
    // The event goes to the nearest object, from the target upwards, that takes pointer events.
    for (SceneObject* o = q.target.get(); o; o = o->Parent()) {
      // An inactive object drops the event; its parents are not tried.
      if (!o->ActiveInHierarchy()) break;
      bool handled = false;
      for (size_t i = 0; i < o->Components().size(); ++i) {
        Component* c = o->Components()[i].get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (h && c->IsActiveAndEnabled()) {
          Deliver(*h, q.e);
          handled = true;
        }
      }
      // Every enabled handler on this object has had the event by now, and its ancestors get none.
      if (handled) break;
    }
  }
}

}  // namespace engine
