#include "platform/recording_audio.h"

namespace platform {

void RecordingAudio::Play(int source, const std::string& clip, bool loop, float volume, bool mute) {
  sources_[source] = {clip, true, loop, mute, volume};
  calls_.push_back({"play", source, clip});
}

void RecordingAudio::Stop(int source) {
  sources_[source].playing = false;
  calls_.push_back({"stop", source, sources_[source].clip});
}

void RecordingAudio::SetMute(int source, bool mute) {
  sources_[source].mute = mute;
  calls_.push_back({mute ? "mute" : "unmute", source, sources_[source].clip});
}

void RecordingAudio::SetVolume(int source, float volume) {
  sources_[source].volume = volume;
  calls_.push_back({"volume", source, sources_[source].clip});
}

void RecordingAudio::PlayOneShot(int source, const std::string& clip, float, bool mute) {
  if (!mute) calls_.push_back({"oneshot", source, clip});
}

}  // namespace platform
