/*
 * Turns audio requests into bookkeeping: the latest state per source, a log of calls and a queue
 * of one-shots, both lists dropping their oldest entry when full. Place must come before the sound
 * it concerns, since Play and PlayOneShot note the source's placement at that moment.
 */
#include "platform/recording_audio.h"

#include <iterator>
#include <utility>

namespace platform {

void RecordingAudio::Record(Call c) {
  if (calls_.size() == kKeptCalls) calls_.pop_front();
  calls_.push_back(std::move(c));
}

void RecordingAudio::Play(int source, const std::string& clip, bool loop, float volume, bool mute) {
  SourceState& s = sources_[source];
  // The right side is built before the assignment, so the placement set earlier survives a new
  // clip.
  s = {clip, true, loop, mute, volume, s.placement};
  Record({"play", source, clip, s.placement});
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

void RecordingAudio::PlayOneShot(int source, const std::string& clip, float volume, bool mute,
                                 const engine::SoundOrigin& from) {
  const engine::AudioPlacement& where = sources_[source].placement;
  // A muted one-shot stays out of the call log but still joins the queue, flagged as muted.
  if (!mute) Record({"oneshot", source, clip, where});
  if (oneShots_.size() == kKeptOneShots) oneShots_.pop_front();
  oneShots_.push_back({clip, mute, std::string(from.object), where, from.placed, volume});
}

std::vector<RecordingAudio::OneShot> RecordingAudio::TakeOneShots() {
  std::vector<OneShot> out(std::make_move_iterator(oneShots_.begin()), std::make_move_iterator(oneShots_.end()));
  // The moved-from entries must go, so the next call returns only newer one-shots.
  oneShots_.clear();
  return out;
}

void RecordingAudio::Place(int source, const engine::AudioPlacement& p) { sources_[source].placement = p; }

}  // namespace platform
