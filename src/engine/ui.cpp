/*
 * Turns pointer events into widget state and signals, and works out where UI objects lie on the
 * screen. Slider presses and drags are mapped through the object's screen rectangle to a value,
 * which SetValue clamps and announces only on a change.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::Press() {
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Invoke();
}

namespace {
// Not std::clamp: a range set the wrong way round must not be undefined behaviour.
float ClampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;  // a bad reading must not poison the setting
  // With a reversed range, say minimum 1 and maximum 0, every value becomes 1, the minimum.
  v = ClampTo(v, minValue, maxValue);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = ClampTo(v, minValue, maxValue);
}

void Slider::SetFromPointer(const PointerEvent& e) {
  const ScreenRect r = RectOnScreen(Object());
  if (r.size.x <= 0) return;
  // Centre 200 and width 100 put the left edge at 150, so a pointer at 175 gives 0.25.
  const float t = std::clamp((e.position.x - (r.center.x - r.size.x / 2)) / r.size.x, 0.f, 1.f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (interactable) SetFromPointer(e);
}
void Slider::OnPointerDown(const PointerEvent& e) {
  if (interactable) SetFromPointer(e);
}

void Switch::SetOn(bool on) {
  if (on == on_) return;
  on_ = on;
  onValueChanged.Invoke(on);
}

ScreenRect RectOnScreen(const SceneObject& o) {
  ScreenRect r{glm::vec2(0.f), glm::vec2(0.f)};
  // Only the object's own scale counts; without a UIRect the size stays zero, and SetFromPointer
  // then ignores the pointer.
  if (auto* rect = o.GetComponent<UIRect>()) r.size = rect->sizeDelta * glm::vec2(o.local.scale);
  const glm::vec3 p = o.WorldPosition();
  r.center = glm::vec2(p.x, p.y);
  return r;
}

bool ShownOnScreen(const SceneObject& o) {
  if (o.IsDestroyed() || !o.ActiveInHierarchy()) return false;
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (const auto* rect = p->GetComponent<UIRect>(); rect && !rect->shown) return false;
  return true;
}

}  // namespace engine
