#pragma once
// Tweens of a local position coordinate or the local rotation, advancing with game time.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/live_count.h"
#include "engine/ref.h"

namespace engine {

class SceneObject;

enum class Ease { Linear, OutQuad, InOutQuad };
constexpr Ease kDefaultEase = Ease::OutQuad;
float ApplyEase(Ease e, float t);

enum class TweenProperty { LocalX, LocalY, LocalZ, LocalRotation };

class Tween {
 public:
  Tween(SceneObject& target, TweenProperty prop, glm::vec3 to, float duration, bool fullAngle);

  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  // Kept after completion unless set to be removed.
  Tween& SetAutoKill(bool kill) { autoKill_ = kill; return *this; }

  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Back to the start value and playing again from the beginning.
  void Restart();
  // New end value; keeps the start value and the duration.
  void ChangeEndValue(glm::vec3 to) { to_ = to; }
  void ChangeEndValue(float to) { to_ = glm::vec3(to); }

  bool IsPaused() const { return paused_; }
  bool IsComplete() const { return complete_; }
  bool IsPlaying() const { return !paused_ && !complete_; }
  float Elapsed() const { return elapsed_; }
  float Duration() const { return duration_; }
  glm::vec3 StartValue() const { return from_; }
  glm::vec3 EndValue() const { return to_; }
  bool Killed() const { return killed_; }
  void Kill() { killed_ = true; }

  // Engine use.
  void Advance(float dt);
  // Tweens alive in the process: playing, kept after completion, or held by a handle.
  static int64_t Live() { return LiveCount<Tween>::Now(); }

 private:
  void Apply(float t);

  Ref<SceneObject> target_;
  TweenProperty prop_;
  glm::vec3 from_, to_;
  float duration_;
  bool fullAngle_;
  Ease ease_ = kDefaultEase;
  std::function<void()> onComplete_;
  bool autoKill_ = false;
  bool paused_ = false;
  bool complete_ = false;
  bool killed_ = false;
  float elapsed_ = 0;
  [[no_unique_address]] LiveCount<Tween> counted_;
};

using TweenHandle = std::shared_ptr<Tween>;

class Tweens {
 public:
  // Starts from the current value; plays at once unless paused.
  TweenHandle MoveLocal(SceneObject& target, TweenProperty axis, float to, float duration);
  // fullAngle: turn through the whole difference (beyond 360) instead of the shortest way.
  TweenHandle RotateLocal(SceneObject& target, glm::vec3 toEuler, float duration, bool fullAngle);
  void Advance(float dt);
  size_t Count() const { return tweens_.size(); }

 private:
  std::vector<TweenHandle> tweens_;
};

}  // namespace engine
