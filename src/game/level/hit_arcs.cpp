#include "game/level/hit_arcs.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/ui.h"
#include "kit/events.h"
#include "kit/player.h"

namespace game {
namespace {

constexpr double kFadeSeconds = 0.35;  // the last part of an arc's time, over which it fades

float Wrap(float degrees) {
  degrees = std::fmod(degrees, 360.f);
  if (degrees > 180.f) degrees -= 360.f;
  if (degrees <= -180.f) degrees += 360.f;
  return degrees;
}

}  // namespace

void HitArcs::Created() { Instance = engine::Ref<HitArcs>(this); }

void HitArcs::Follow(kit::PlayerController& p) {
  player_ = &p;
  hurt_ = p.onHurt.Connect([this](const kit::PlayerHurt& hurt) { OnHurt(hurt); });
}

void HitArcs::OnHurt(const kit::PlayerHurt& hurt) {
  if (!hurt.from) return;  // a blow from nowhere has no side to show
  const double until = GetEngine().Time().time + kSeconds;
  // The same attacker again: its arc moves to where it struck from and starts over.
  if (hurt.attacker != 0)
    std::erase_if(arcs_, [&](const Arc& a) { return a.attacker == hurt.attacker; });
  const size_t most = std::max<size_t>(Arcs.size(), 1);
  if (arcs_.size() >= most) arcs_.erase(arcs_.begin());
  arcs_.push_back({*hurt.from, hurt.attacker, until});
  Place();
}

float HitArcs::AngleTo(glm::vec3 from) const {
  const kit::PlayerController* p = player_.get();
  if (!p) return 0;
  const glm::vec3 d = from - p->Position();
  if (d.x * d.x + d.z * d.z < 1e-8f) return 0;
  // The kit's yaw: 0 looks along +z, 90 along +x; so is the bearing.
  return Wrap(glm::degrees(std::atan2(d.x, d.z)) - p->Yaw());
}

std::vector<HitArcs::Shown> HitArcs::Active() const {
  std::vector<Shown> out;
  const double now = GetEngine().Time().time;
  for (const Arc& a : arcs_)
    if (a.until > now) out.push_back({AngleTo(a.from), static_cast<float>(a.until - now)});
  return out;
}

void HitArcs::Place() {
  const double now = GetEngine().Time().time;
  std::erase_if(arcs_, [now](const Arc& a) { return a.until <= now; });
  for (size_t i = 0; i < Arcs.size(); ++i) {
    engine::SceneObject* o = Arcs[i].get();
    if (!o) continue;
    const bool on = i < arcs_.size();
    if (o->ActiveSelf() != on) o->SetActive(on);
    if (!on) continue;
    const float angle = AngleTo(arcs_[i].from);
    const float r = glm::radians(angle);
    o->local.position.x = std::sin(r) * edge.x;
    o->local.position.y = std::cos(r) * edge.y;
    o->local.euler.z = -angle;  // the widget's angle turns anticlockwise
    const float left = static_cast<float>(arcs_[i].until - now);
    const float alpha = std::clamp(left / static_cast<float>(kFadeSeconds), 0.f, 1.f);
    for (const auto& child : o->Children())
      if (auto* rect = child->GetComponent<engine::UIRect>()) rect->color.a = 0.9f * alpha;
  }
}

void HitArcs::Frame() {
  // Under the pause or an ad the arcs go, as the other marks of a moment of play do.
  if (GetEngine().Time().Frozen()) arcs_.clear();
  Place();
}

}  // namespace game
