#pragma once
// Audio sources: clip, loop, volume, mute, spatial blend, delayed play, stop and one-shots.
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  float spatialBlend = 1;

  float Volume() const { return volume_; }
  void SetVolume(float v);
  bool Mute() const { return mute_; }
  void SetMute(bool m);

  void Play() { PlayDelayed(0); }
  void PlayDelayed(double seconds);
  void Stop();
  // Plays on top of whatever plays; does not change the clip.
  void PlayOneShot(const std::string& oneShotClip);
  bool IsPlaying() const { return playing_; }
  bool IsWaiting() const { return waiting_; }
  int Id() const { return id_; }

  void Created() override;
  void Frame() override;
  void Destroyed() override;

 private:
  float volume_ = 1;
  bool mute_ = false;
  bool playing_ = false;
  bool waiting_ = false;
  double startAt_ = 0;  // unscaled time
  int id_ = 0;
};

struct OneShotRecord {
  std::string clip;
  bool muted;
};

}  // namespace engine
