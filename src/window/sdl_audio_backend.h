#pragma once
// Plays the engine's audio sources through SDL2_mixer.
// Every source keeps one mixer channel of its own for Play (music or a single effect), so a
// source never cuts another; one-shots go to a separate pool of channels and overlap freely.
// Clips are "<assetDir>/<clip>.ogg" or ".wav", loaded on first use and kept.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/backends.h"

struct Mix_Chunk;

namespace window {

class SdlAudioBackend : public engine::AudioBackend {
 public:
  using ErrorLog = std::function<void(const std::string&)>;

  // One-shots share this many channels at most; past that the oldest one-shot is cut.
  static constexpr int kMaxOneShotChannels = 32;

  SdlAudioBackend(std::string assetDir, ErrorLog logError);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Starts SDL audio and the mixer. On failure says why in *error (may be null) and stays
  // silent: every other call then does nothing. Only one back end can hold the mixer at a time.
  bool Open(std::string* error);
  // Stops everything, frees the clips and closes the mixer. Open may be called again.
  void Close();
  bool IsOpen() const { return open_; }

  // Restarts the source's channel with the clip. A missing clip leaves the source silent.
  void Play(int source, const std::string& clip, bool loop, float volume, bool mute) override;
  // Stops the source's clip and its one-shots still sounding.
  void Stop(int source) override;
  // Both act at once on everything the source is playing, one-shots included; muting keeps
  // the sound running at zero volume so unmuting carries on where it is.
  void SetMute(int source, bool mute) override;
  void SetVolume(int source, float volume) override;
  void PlayOneShot(int source, const std::string& clip, float volume, bool mute,
                   const engine::SoundOrigin& from) override;
  // Pans and fades what the source starts from now on; what already sounds keeps its place.
  void Place(int source, const engine::AudioPlacement& p) override;

  // As PlayOneShot; returns the channel it went to, or -1 when nothing plays (muted, missing
  // clip, not open).
  int StartOneShot(int source, const std::string& clip, float volume, bool mute);
  // Loads the clip now rather than on first play; false (and logged) if it can't be loaded.
  bool Preload(const std::string& clip);
  // The channel kept for the source, or -1 if it has never played.
  int SourceChannel(int source) const;

 private:
  struct SourceState {
    int channel = -1;
    float volume = 1;
    bool mute = false;
    engine::AudioPlacement placement;
  };
  struct Channel {
    bool oneShot = false;
    int owner = 0;         // source of the last one-shot started here
    uint64_t started = 0;  // start order, to find the oldest one-shot
    float gain = 1;        // the distance fade it started with
  };

  Mix_Chunk* Clip(const std::string& name);
  int AddChannel(bool oneShot);
  int FreeOneShotChannel();
  void ApplyVolume(int source, const SourceState& s);
  void ApplyPlace(int channel, const engine::AudioPlacement& p);

  std::string dir_;
  ErrorLog logError_;
  bool open_ = false;
  std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: known to be missing
  std::unordered_map<int, SourceState> sources_;
  std::vector<Channel> channels_;
  uint64_t starts_ = 0;
};

}  // namespace window
