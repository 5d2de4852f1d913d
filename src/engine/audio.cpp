/*
 * Turns a source's play, volume and mute state into calls on the audio back end, and works out how
 * a spatial source sounds from the engine's current listener. A play asked for before the source
 * has an id is only remembered; Created takes the id and then starts it. A delayed play is polled
 * from Frame against unscaled time, so slowing game time does not hold it back. Without an audio
 * back end the state still changes, but nothing is sent.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/engine.h"

namespace engine {

bool AudioSource::HeardFromPlace() const { return spatialBlend > 0.0f && GetEngine().Listener(); }

AudioPlacement AudioSource::Placement() const {
  if (!HeardFromPlace()) return {};
  const float blend = std::min(spatialBlend, 1.0f);
  const SceneObject* ears = GetEngine().Listener();
  const glm::mat4 m = ears->WorldMatrix();
  const glm::vec3 d = Object().WorldPosition() - glm::vec3(m[3]);
  const glm::vec3 right = glm::vec3(m * glm::vec4(1, 0, 0, 0));
  const glm::vec3 ahead = glm::vec3(m * glm::vec4(0, 0, 1, 0));
  const float x = glm::dot(d, right), z = glm::dot(d, ahead);
  const float flat = std::sqrt(x * x + z * z);
  const float dist = glm::length(d);
  // Clamping would let a NaN through, and a NaN placement never equals placed_, so Place would
  // send it again each time.
  if (!std::isfinite(flat) || !std::isfinite(dist)) return {};
  // Straight above or below the listener there is no left or right, and x / flat would divide by
  // almost zero.
  const float pan = flat > 1e-3f ? std::clamp(x / flat, -1.0f, 1.0f) : 0.0f;
  // With minDistance 3 and dist 6 the gain is 0.5; a blend of 0.5 then gives 0.75.
  const float gain = dist <= minDistance || !(minDistance > 0.0f) ? 1.0f : minDistance / dist;
  return {pan * blend, 1.0f + (gain - 1.0f) * blend};
}

void AudioSource::Place() {
  // placed_ is what the back end was told, so nothing is told before the source has an id.
  auto* out = GetEngine().AudioOut();
  if (!out || !id_) return;
  const AudioPlacement p = Placement();
  if (p == placed_) return;
  placed_ = p;
  out->Place(id_, p);
}

void AudioListener::Enabled() { GetEngine().SetListener(&Object()); }

void AudioListener::Disabled() {
  // A listener enabled later may have taken over, and must not be cleared by this one.
  if (GetEngine().Listener() == &Object()) GetEngine().SetListener(nullptr);
}

void AudioSource::Created() {
  id_ = GetEngine().NextAudioId();
  // Play asked for while the scene was built (or the object hidden) starts now.
  if (auto* out = GetEngine().AudioOut(); out && playing_) out->Play(id_, clip, loop, volume_, mute_);
}

void AudioSource::SetVolume(float v) {
  volume_ = v;
  if (auto* out = GetEngine().AudioOut(); out && id_) out->SetVolume(id_, v);
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  if (auto* out = GetEngine().AudioOut(); out && id_) out->SetMute(id_, m);
}

void AudioSource::PlayDelayed(double seconds) {
  Stop();
  waiting_ = true;
  startAt_ = GetEngine().Time().unscaledTime + seconds;
  if (seconds <= 0) Frame();
}

void AudioSource::Stop() {
  if (playing_ || waiting_) {
    // A source that is only waiting was never started in the back end.
    if (auto* out = GetEngine().AudioOut(); out && id_ && playing_) out->Stop(id_);
  }
  playing_ = false;
  waiting_ = false;
}

void AudioSource::PlayOneShot(const std::string& oneShotClip) {
  Place();
  if (auto* out = GetEngine().AudioOut(); out && id_)
    out->PlayOneShot(id_, oneShotClip, volume_, mute_, {Object().name, HeardFromPlace()});
}

void AudioSource::Frame() {
  if (!waiting_) return;
  // The small slack absorbs rounding from summed frame times.
  if (GetEngine().Time().unscaledTime + 1e-9 < startAt_) return;
  waiting_ = false;
  playing_ = true;
  Place();
  if (auto* out = GetEngine().AudioOut(); out && id_) out->Play(id_, clip, loop, volume_, mute_);
}

void AudioSource::Destroyed() {
  if (auto* out = GetEngine().AudioOut(); out && id_ && playing_) out->Stop(id_);
}

}  // namespace engine
