#pragma once
// Audio sources: clip, loop, volume, mute, spatial blend, delayed play, stop and one-shots; and
// the listener whose position and heading spatial sources are heard from.
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// How a source sounds from where the listener stands: pan -1 (left) .. 1 (right), and the
// gain its distance leaves (0..1). Sources with no spatial blend, or no listener, play centred
// at full gain.
struct AudioPlacement {
  float pan = 0;
  float gain = 1;
  bool operator==(const AudioPlacement&) const = default;
};

class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  float spatialBlend = 1;  // 0: heard the same everywhere; 1: panned and faded by place
  float minDistance = 3;   // spatial: full gain this close, then falling as 1 / distance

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
  // Where the source is heard now, from the engine's listener.
  AudioPlacement Placement() const;
  bool HeardFromPlace() const;

  void Created() override;
  void Frame() override;
  void Destroyed() override;

 private:
  // Tells the back end where the next sound is heard, when that changed.
  void Place();
  AudioPlacement placed_;
  float volume_ = 1;
  bool mute_ = false;
  bool playing_ = false;
  bool waiting_ = false;
  double startAt_ = 0;  // unscaled time
  int id_ = 0;
};

// The scene's ears, on the camera the player sees through: the latest enabled listener counts.
class AudioListener : public Component {
 public:
  void Enabled() override;
  void Disabled() override;
};

}  // namespace engine
