#pragma once
// An audio back end that plays nothing and remembers what it was asked, for tests and headless runs.
#include <map>
#include <string>
#include <vector>

#include "engine/backends.h"

namespace platform {

class RecordingAudio : public engine::AudioBackend {
 public:
  struct SourceState {
    std::string clip;
    bool playing = false, loop = false, mute = false;
    float volume = 1;
  };
  struct Call {
    std::string what;  // "play", "stop", "mute", "unmute", "volume", "oneshot"
    int source;
    std::string clip;
  };

  void Play(int source, const std::string& clip, bool loop, float volume, bool mute) override;
  void Stop(int source) override;
  void SetMute(int source, bool mute) override;
  void SetVolume(int source, float volume) override;
  void PlayOneShot(int source, const std::string& clip, float volume, bool mute) override;

  const std::vector<Call>& Calls() const { return calls_; }
  const SourceState& State(int source) { return sources_[source]; }

 private:
  std::vector<Call> calls_;
  std::map<int, SourceState> sources_;
};

}  // namespace platform
