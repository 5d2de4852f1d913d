#include "platform/recording_audio.h"

#include <utility>

namespace platform {

void RecordingAudio::Record(Call c) {
  if (calls_.size() == kKeptCalls) calls_.pop_front();
  calls_.push_back(std::move(c));
}

void RecordingAudio::Play(int source, const std::string& clip, bool loop, float volume, bool mute) {
  sources_[source] = {clip, true, loop, mute, volume};
  Record({"play", source, clip});
}

void RecordingAudio::Stop(int source) {
  sources_[source].playing = false;
  Record({"stop", source, sources_[source].clip});
}

void RecordingAudio::SetMute(int source, bool mute) {
  sources_[source].mute = mute;
  Record({mute ? "mute" : "unmute", source, sources_[source].clip});
}

void RecordingAudio::SetVolume(int source, float volume) {
  sources_[source].volume = volume;
  Record({"volume", source, sources_[source].clip});
}

void RecordingAudio::PlayOneShot(int source, const std::string& clip, float, bool mute) {
  if (!mute) Record({"oneshot", source, clip});
}

}  // namespace platform
