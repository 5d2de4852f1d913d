#pragma once
// An audio back end that plays nothing and remembers what it was asked, for tests and headless runs.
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

  void Play(int source, const std::string& clip, bool loop, float volume, bool mute) override;
  void Stop(int source) override;
  void SetMute(int source, bool mute) override;
  void SetVolume(int source, float volume) override;
  void PlayOneShot(int source, const std::string& clip, float volume, bool mute) override;
  void Place(int source, const engine::AudioPlacement& p) override;

  // Oldest first; the latest kKeptCalls only, so a long headless run stays the same size.
  const std::deque<Call>& Calls() const { return calls_; }
  static constexpr size_t kKeptCalls = 1024;
  const SourceState& State(int source) { return sources_[source]; }

 private:
  std::deque<Call> calls_;
  void Record(Call c);
  std::map<int, SourceState> sources_;
};

}  // namespace platform
