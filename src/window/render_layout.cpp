#include "window/render_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui.h"

namespace window {

UiView UiView::Fit(int pixelWidth, int pixelHeight) {
  UiView v;
  // At least one pixel each way keeps scale above zero, since ToUi divides by it.
  v.pixelWidth = std::max(pixelWidth, 1);
  v.pixelHeight = std::max(pixelHeight, 1);
  // The tighter side decides: 1920x1200 gives min(1.5, 1.67) = 1.5, so the area is 1920x1080 with
  // 60-pixel bars above and below.
  v.scale = std::min(v.pixelWidth / kRefWidth, v.pixelHeight / kRefHeight);
  v.origin = {v.pixelWidth / 2.f, v.pixelHeight / 2.f};
  return v;
}

namespace {
glm::vec2 Turn(glm::vec2 d, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {d.x * c - d.y * s, d.x * s + d.y * c};
}
}  // namespace

bool WidgetBox::Contains(glm::vec2 p) const {
  if (size.x <= 0 || size.y <= 0) return false;
  // Turning the point back by the box's angle allows a plain upright test.
  const glm::vec2 d = Turn(p - center, -angle);
  if (round) {
    const float r = std::min(size.x, size.y) / 2;
    return d.x * d.x + d.y * d.y <= r * r;
  }
  return std::abs(d.x) <= size.x / 2 && std::abs(d.y) <= size.y / 2;
}

glm::vec2 WidgetBox::BoundsMin() const { return 2.f * center - BoundsMax(); }

glm::vec2 WidgetBox::BoundsMax() const {
  if (round) return center + glm::vec2(std::min(size.x, size.y) / 2);
  const float c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
  // A 100x40 box turned a quarter has c = 0 and s = 1, so its bounds are 40x100.
  const glm::vec2 half(size.x * c + size.y * s, size.x * s + size.y * c);
  return center + half / 2.f;
}

WidgetBox BoxOf(const engine::SceneObject& o) {
  const engine::ScreenRect r = engine::RectOnScreen(o);
  WidgetBox b;
  b.center = r.center;
  // Contains rejects negative sizes, so a mirrored widget needs the absolute value to be hit.
  b.size = glm::abs(r.size);
  const glm::mat4 m = o.WorldMatrix();
  // The matrix's first column is where the local x axis points in the world; its length cancels
  // out in atan2.
  b.angle = std::atan2(m[0][1], m[0][0]);
  if (auto* rect = o.GetComponent<engine::UIRect>()) b.round = rect->round;
  return b;
}

namespace {
void WalkTree(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& enter,
              const std::function<void(engine::SceneObject&)>& leave) {
  if (o.IsDestroyed() || !o.ActiveSelf()) return;
  if (const auto* rect = o.GetComponent<engine::UIRect>(); rect && !rect->shown) return;
  enter(o);
  // By index: a child list may not change during a draw, but stay safe if a hook ever does.
  for (size_t i = 0; i < o.Children().size(); ++i) WalkTree(*o.Children()[i], enter, leave);
  if (leave) leave(o);
}
}  // namespace

void WalkShown(engine::Engine& e, const std::function<void(engine::SceneObject&)>& enter,
               const std::function<void(engine::SceneObject&)>& leave) {
  for (engine::Scene* s : {e.ActiveScene(), &e.Persistent()}) {
    if (!s) continue;
    for (size_t i = 0; i < s->Roots().size(); ++i) WalkTree(*s->Roots()[i], enter, leave);
  }
}

namespace {
// A pointer handler that takes the pointer now; a bar (a slider that only shows) does not.
bool TakesPointer(const engine::Component& c) {
  if (!dynamic_cast<const engine::PointerHandler*>(&c) || !c.IsEnabled()) return false;
  const auto* bar = dynamic_cast<const engine::Slider*>(&c);
  return !bar || bar->interactable;
}
}  // namespace

engine::SceneObject* PointerOwner(engine::SceneObject* o) {
  for (; o; o = o->Parent()) {
    if (!o->ActiveInHierarchy()) return nullptr;
    for (auto& c : o->Components())
      if (TakesPointer(*c) && c->IsActiveAndEnabled()) return o;
  }
  return nullptr;
}

bool StopsPointer(const engine::SceneObject& o) {
  auto* rect = o.GetComponent<engine::UIRect>();
  if (!rect) return false;
  if (rect->color.a > 0) return true;
  if (auto* img = o.GetComponent<engine::Image>(); img && img->IsEnabled() && img->color.a > 0) return true;
  for (auto& c : o.Components())
    if (TakesPointer(*c)) return true;
  return false;
}

engine::SceneObject* HitTest(engine::Engine& e, glm::vec2 uiPoint) {
  // The screen shows only the reference area; what lies beyond it is under the bars.
  if (std::abs(uiPoint.x) > UiView::kRefWidth / 2 || std::abs(uiPoint.y) > UiView::kRefHeight / 2) return nullptr;
  std::vector<engine::SceneObject*> shown;
  WalkShown(e, [&](engine::SceneObject& o) {
    if (o.GetComponent<engine::UIRect>() || o.GetComponent<engine::Panel>()) shown.push_back(&o);
  });
  // Play is what no panel that holds the pointer holds: the HUD, the touch layer and the view.
  auto inHoldingPanel = [](const engine::SceneObject* o) {
    for (; o; o = o->Parent())
      if (const auto* panel = o->GetComponent<engine::Panel>(); panel && panel->holdsPointer) return true;
    return false;
  };
  bool overPlay = false;  // a panel that holds the pointer is shown over what is left to search
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    engine::SceneObject* o = *it;
    // A pause or result screen keeps the pointer from the play under it, even beside its frame.
    if (overPlay && !inHoldingPanel(o)) continue;
    if (const auto* panel = o->GetComponent<engine::Panel>(); panel && panel->holdsPointer) overPlay = true;
    if (!StopsPointer(*o) || !BoxOf(*o).Contains(uiPoint)) continue;
    bool clipped = false;
    for (auto* p = o->Parent(); p && !clipped; p = p->Parent()) {
      auto* rect = p->GetComponent<engine::UIRect>();
      clipped = rect && rect->clip && !BoxOf(*p).Contains(uiPoint);
    }
    if (!clipped) return o;
  }
  return nullptr;
}

}  // namespace window
