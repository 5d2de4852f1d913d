#include "engine/audio.h"

#include "engine/engine.h"

namespace engine {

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
    if (auto* out = GetEngine().AudioOut(); out && id_ && playing_) out->Stop(id_);
  }
  playing_ = false;
  waiting_ = false;
}

void AudioSource::PlayOneShot(const std::string& oneShotClip) {
  GetEngine().RecordOneShot({oneShotClip, mute_});
  if (auto* out = GetEngine().AudioOut(); out && id_) out->PlayOneShot(id_, oneShotClip, volume_, mute_);
}

void AudioSource::Frame() {
  if (!waiting_) return;
  if (GetEngine().Time().unscaledTime + 1e-9 < startAt_) return;
  waiting_ = false;
  playing_ = true;
  if (auto* out = GetEngine().AudioOut(); out && id_) out->Play(id_, clip, loop, volume_, mute_);
}

void AudioSource::Destroyed() {
  if (auto* out = GetEngine().AudioOut(); out && id_ && playing_) out->Stop(id_);
}

}  // namespace engine
