#pragma once
// An audio back end that plays nothing and remembers what it was asked, for tests and headless
// runs: the driver reads the one-shots here.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/backends.h"

namespace platform {

class RecordingAudio : public engine::AudioBackend {
 public:
  struct SourceState {
    std::string clip;
    bool playing = false, loop = false, mute = false;
    float volume = 1;
    engine::AudioPlacement placement;
  };
  struct Call {
    std::string what;  // "play", "stop", "mute", "unmute", "volume", "oneshot"
    int source;
    std::string clip;
    engine::AudioPlacement placement = {};  // where a play or one-shot was heard
  };
  // A one-shot as its source asked for it, muted ones too.
  struct OneShot {
    std::string clip;
    bool muted = false;
    std::string from;  // the name of the source's object
    engine::AudioPlacement placement;
    bool placed = false;  // heard from a place: a spatial source with a listener
    float volume = 1;     // the source's volume
  };

  void Play(int source, const std::string& clip, bool loop, float volume, bool mute) override;
  void Stop(int source) override;
  void SetMute(int source, bool mute) override;
  void SetVolume(int source, float volume) override;
  void PlayOneShot(int source, const std::string& clip, float volume, bool mute,
                   const engine::SoundOrigin& from) override;
  void Place(int source, const engine::AudioPlacement& p) override;

  // Oldest first; the latest kKeptCalls only, so a long headless run stays the same size.
  const std::deque<Call>& Calls() const { return calls_; }
  static constexpr size_t kKeptCalls = 1024;
  const SourceState& State(int source) { return sources_[source]; }
  // The one-shots since the previous call, oldest first: the latest kKeptOneShots only, since
  // a session that nobody reads them in must not grow without end.
  std::vector<OneShot> TakeOneShots();
  size_t HeldOneShots() const { return oneShots_.size(); }
  static constexpr size_t kKeptOneShots = 1024;

 private:
  std::deque<Call> calls_;
  std::deque<OneShot> oneShots_;
  void Record(Call c);
  std::map<int, SourceState> sources_;
};

}  // namespace platform
