#include "window/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace window {

namespace {

// The mixer's channels are process-wide, so two back ends would step on each other's.
bool mixerHeld = false;

int MixVolume(float volume, bool mute) {
  if (mute || !(volume > 0.0f)) return 0;  // also catches NaN
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

// Clip names come from game code; anything that could reach outside the folder is refused.
bool PlainName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}

constexpr int kFirstOneShotChannels = 8;
// A sound fully to one side keeps this much in the other ear, as a head would hear it.
constexpr float kFarEar = 0.25f;

}  // namespace

SdlAudioBackend::SdlAudioBackend(std::string assetDir, ErrorLog logError)
    : dir_(std::move(assetDir)), logError_(std::move(logError)) {}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::Open(std::string* error) {
  if (open_) return true;
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (mixerHeld) return fail("audio: the mixer is already held by another audio back end");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return fail(std::string("audio: SDL audio would not start: ") + SDL_GetError());
  }
  // Without the ogg decoder the .ogg clips fail to load and say so then; .wav still works.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("audio: the mixer would not open: " + why);
  }
  Mix_AllocateChannels(kFirstOneShotChannels);
  channels_.assign(kFirstOneShotChannels, Channel{true, 0, 0});
  mixerHeld = true;
  open_ = true;
  return true;
}

void SdlAudioBackend::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);  // nothing may still read a chunk once it is freed
  for (auto& [name, chunk] : clips_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  clips_.clear();
  sources_.clear();
  channels_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerHeld = false;
  open_ = false;
}

void SdlAudioBackend::Play(int source, const std::string& clip, bool loop, float volume, bool mute) {
  if (!open_) return;
  SourceState& s = sources_[source];
  s.volume = volume;
  s.mute = mute;
  if (s.channel < 0) s.channel = AddChannel(false);
  if (s.channel < 0) return;
  Mix_Chunk* chunk = Clip(clip);
  if (!chunk) {
    Mix_HaltChannel(s.channel);
    return;
  }
  Mix_Volume(s.channel, MixVolume(volume * s.placement.gain, mute));
  ApplyPlace(s.channel, s.placement);
  if (Mix_PlayChannel(s.channel, chunk, loop ? -1 : 0) < 0 && logError_) {
    logError_("audio: can't play '" + clip + "': " + Mix_GetError());
  }
}

void SdlAudioBackend::Stop(int source) {
  if (!open_) return;
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
  for (size_t ch = 0; ch < channels_.size(); ++ch) {
    const Channel& c = channels_[ch];
    if (c.oneShot && c.started != 0 && c.owner == source) Mix_HaltChannel(static_cast<int>(ch));
  }
}

void SdlAudioBackend::SetMute(int source, bool mute) {
  if (!open_) return;
  SourceState& s = sources_[source];
  s.mute = mute;
  ApplyVolume(source, s);
}

void SdlAudioBackend::SetVolume(int source, float volume) {
  if (!open_) return;
  SourceState& s = sources_[source];
  s.volume = volume;
  ApplyVolume(source, s);
}

void SdlAudioBackend::PlayOneShot(int source, const std::string& clip, float volume, bool mute,
                                  const engine::SoundOrigin&) {
  StartOneShot(source, clip, volume, mute);
}

int SdlAudioBackend::StartOneShot(int source, const std::string& clip, float volume, bool mute) {
  if (!open_) return -1;
  // The shot follows its source's later volume and mute changes, so keep the source's state.
  SourceState& s = sources_[source];
  s.volume = volume;
  s.mute = mute;
  if (mute) return -1;
  Mix_Chunk* chunk = Clip(clip);
  if (!chunk) return -1;
  int ch = FreeOneShotChannel();
  if (ch < 0) return -1;
  Mix_Volume(ch, MixVolume(volume * s.placement.gain, false));
  ApplyPlace(ch, s.placement);
  channels_[ch].gain = s.placement.gain;
  if (Mix_PlayChannel(ch, chunk, 0) < 0) {
    if (logError_) logError_("audio: can't play '" + clip + "': " + Mix_GetError());
    return -1;
  }
  channels_[ch].owner = source;
  channels_[ch].started = ++starts_;
  return ch;
}

void SdlAudioBackend::Place(int source, const engine::AudioPlacement& p) {
  if (open_) sources_[source].placement = p;
}

void SdlAudioBackend::ApplyPlace(int channel, const engine::AudioPlacement& p) {
  const float pan = std::isfinite(p.pan) ? std::clamp(p.pan, -1.0f, 1.0f) : 0.0f;
  const auto ear = [](float away) { return static_cast<Uint8>(std::lround(255 * (1 - (1 - kFarEar) * away))); };
  // Centred (255, 255) also takes the panning off a reused channel.
  Mix_SetPanning(channel, ear(std::max(pan, 0.0f)), ear(std::max(-pan, 0.0f)));
}

bool SdlAudioBackend::Preload(const std::string& clip) { return open_ && Clip(clip) != nullptr; }

int SdlAudioBackend::SourceChannel(int source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? -1 : it->second.channel;
}

Mix_Chunk* SdlAudioBackend::Clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;

  Mix_Chunk* chunk = nullptr;
  std::string why;
  if (!PlainName(name)) {
    why = "audio: bad clip name '" + name + "'";
  } else {
    for (const char* ext : {".ogg", ".wav"}) {
      std::string path = dir_ + "/" + name + ext;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      // We close the file ourselves: the mixer leaks it when the format is not recognised.
      SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
      if (file) {
        chunk = Mix_LoadWAV_RW(file, 0);
        SDL_RWclose(file);
      }
      if (chunk) break;
      why = "audio: can't load " + path + ": " + Mix_GetError();
    }
    if (!chunk && why.empty()) {
      why = "audio: no clip '" + name + "' in " + dir_ + " (looked for .ogg and .wav)";
    }
  }
  // Cached either way, so a missing clip is reported once, not on every play.
  clips_.emplace(name, chunk);
  if (!chunk && logError_) logError_(why);
  return chunk;
}

int SdlAudioBackend::AddChannel(bool oneShot) {
  int n = static_cast<int>(channels_.size());
  if (Mix_AllocateChannels(n + 1) != n + 1) {
    if (logError_) logError_(std::string("audio: no more mixer channels: ") + Mix_GetError());
    return -1;
  }
  channels_.push_back(Channel{oneShot, 0, 0});
  return n;
}

int SdlAudioBackend::FreeOneShotChannel() {
  int oldest = -1;
  int count = 0;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (!channels_[i].oneShot) continue;
    int ch = static_cast<int>(i);
    ++count;
    if (!Mix_Playing(ch)) return ch;
    if (oldest < 0 || channels_[i].started < channels_[oldest].started) oldest = ch;
  }
  if (count < kMaxOneShotChannels) {
    int ch = AddChannel(true);
    if (ch >= 0) return ch;
  }
  // Every one-shot channel is busy: the oldest shot has mostly played out, so it gives way.
  if (oldest >= 0) Mix_HaltChannel(oldest);
  return oldest;
}

void SdlAudioBackend::ApplyVolume(int source, const SourceState& s) {
  if (s.channel >= 0) Mix_Volume(s.channel, MixVolume(s.volume * s.placement.gain, s.mute));
  for (size_t ch = 0; ch < channels_.size(); ++ch) {
    const Channel& c = channels_[ch];
    if (c.oneShot && c.started != 0 && c.owner == source)
      Mix_Volume(static_cast<int>(ch), MixVolume(s.volume * c.gain, s.mute));
  }
}

}  // namespace window
