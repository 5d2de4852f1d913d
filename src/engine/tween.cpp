/*
 * Moves one local coordinate or the local angles of an object from the value read at construction
 * to an end value. Tweens creates and advances the tweens, Tween::Advance turns elapsed time into
 * a fraction, and Apply eases that fraction and writes the result. The list shares ownership with
 * callers, so a use count of one means that only the list still holds a tween.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace engine {

float ApplyEase(Ease e, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (e) {
    case Ease::Linear: return t;
    // Fast at first, then slowing: t = 0.5 gives 0.75.
    case Ease::OutQuad: return -t * (t - 2.f);
    // The halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
  }
  return t;
}

namespace {
// A single coordinate is copied into all three components, which is why Apply reads x for each
// axis.
glm::vec3 Read(const SceneObject& o, TweenProperty p) {
  switch (p) {
    case TweenProperty::LocalX: return glm::vec3(o.local.position.x);
    case TweenProperty::LocalY: return glm::vec3(o.local.position.y);
    case TweenProperty::LocalZ: return glm::vec3(o.local.position.z);
    case TweenProperty::LocalRotation: return o.local.euler;
  }
  return {};
}

float ShortestDelta(float from, float to) {
  // From 350 to 10 the remainder is -340, which becomes +20, a short turn forward.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}
}  // namespace

Tween::Tween(SceneObject& target, TweenProperty prop, glm::vec3 to, float duration, bool fullAngle)
    : target_(&target), prop_(prop), from_(Read(target, prop)), to_(to), duration_(duration), fullAngle_(fullAngle) {}

// Does not clear killed_, so a killed tween stays stopped.
void Tween::Restart() {
  elapsed_ = 0;
  complete_ = false;
  paused_ = false;
  Apply(0);
}

void Tween::Apply(float t) {
  SceneObject* o = target_.get();
  if (!o) return;
  const float e = ApplyEase(ease_, t);
  switch (prop_) {
    case TweenProperty::LocalX: o->local.position.x = from_.x + (to_.x - from_.x) * e; break;
    case TweenProperty::LocalY: o->local.position.y = from_.x + (to_.x - from_.x) * e; break;
    case TweenProperty::LocalZ: o->local.position.z = from_.x + (to_.x - from_.x) * e; break;
    case TweenProperty::LocalRotation:
      if (fullAngle_) {
        o->local.euler = from_ + (to_ - from_) * e;
      } else {
        for (int i = 0; i < 3; ++i) o->local.euler[i] = from_[i] + ShortestDelta(from_[i], to_[i]) * e;
      }
      break;
  }
}

void Tween::Advance(float dt) {
  if (paused_ || complete_ || killed_) return;
  if (!target_.alive()) {
    killed_ = true;
    return;
  }
  elapsed_ += dt;
  // The small margin keeps rounding in the summed steps from costing an extra frame. A zero
  // duration completes on the first call.
  if (elapsed_ + 1e-6f >= duration_) {
    elapsed_ = duration_;
    Apply(1);
    // Set before the callback, so a Restart made inside it is not overwritten.
    complete_ = true;
    if (autoKill_) killed_ = true;
    if (onComplete_) onComplete_();
    return;
  }
  Apply(duration_ > 0 ? elapsed_ / duration_ : 1.f);
}

TweenHandle Tweens::MoveLocal(SceneObject& target, TweenProperty axis, float to, float duration) {
  auto t = std::make_shared<Tween>(target, axis, glm::vec3(to), duration, false);
  tweens_.push_back(t);
  return t;
}

TweenHandle Tweens::RotateLocal(SceneObject& target, glm::vec3 toEuler, float duration, bool fullAngle) {
  auto t = std::make_shared<Tween>(target, TweenProperty::LocalRotation, toEuler, duration, fullAngle);
  tweens_.push_back(t);
  return t;
}

void Tweens::Advance(float dt) {
  // The count is taken first, so tweens started by a callback wait for the next call.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    TweenHandle t = tweens_[i];  // keep it alive through its callback
    t->Advance(dt);
  }
  // A tween nobody holds any more and that cannot play again is dropped too.
  std::erase_if(tweens_, [](const TweenHandle& t) { return t->Killed() || (t.use_count() == 1 && !t->IsPlaying()); });
}

}  // namespace engine
