/*
 * Plays music and interface sounds through two audio sources, and keeps their volume and mute in
 * step with the stored settings. Created claims the shared Instance and prepares both sources;
 * later calls change a clip or play a one-shot. Level sources registered through MuteLikeEffects
 * are held by reference in a static list, which SetMenuAudioState walks when the settings change.
 * A source that is not set or no longer alive is skipped, so its calls do nothing.
 */
#include "game/services/manager_sound.h"

#include "engine/engine.h"
#include "game/data/data_manager.h"

namespace game {

void ManagerSound::Created() {
  if (Instance.alive()) {
    GetEngine().Destroy(Object());
    return;
  }
  Instance = engine::Ref<ManagerSound>(this);
  GetEngine().KeepAcrossLoads(Object());

  // Set up here rather than at the first frame so that no caller can play before it.
  const DataManager& data = DataManager::Instance();
  if (auto* music = BeiJingBoFangQi.get()) {
    music->spatialBlend = 0;
    music->loop = true;
    music->SetVolume(MusicVolume());
    music->SetMute(data.MusicMute());
  }
  if (auto* fx = YinXiaoBoFangQi.get()) {
    fx->spatialBlend = 0;
    fx->loop = false;
    fx->SetVolume(EffectsVolume());
    fx->SetMute(data.AudioMute());
  }
}

// The old music stops at once, so a delay is heard as silence before the new clip.
void ManagerSound::PlayMusic(const std::string& clip, uint64_t delay) {
  auto* music = BeiJingBoFangQi.get();
  if (!music) return;
  music->Stop();
  music->clip = clip;
  music->PlayDelayed(static_cast<double>(delay));
}

void ManagerSound::PlayEffect(const std::string& clip) {
  if (auto* fx = YinXiaoBoFangQi.get()) fx->PlayOneShot(clip);
}

void ManagerSound::PlayMenuBlackGroup(uint64_t delay) { PlayMusic(MenuBG, delay); }
void ManagerSound::PlayGameBlackGroup(uint64_t delay) { PlayMusic(GameBG, delay); }

// The save holds a percentage: 80 becomes 0.8.
float ManagerSound::MusicVolume() { return static_cast<float>(DataManager::Instance().Get(save::kMusicVolume)) / 100.f; }

float ManagerSound::EffectsVolume() {
  return static_cast<float>(DataManager::Instance().Get(save::kEffectsVolume)) / 100.f;
}

void ManagerSound::SetMenuMusicState() {
  if (auto* music = BeiJingBoFangQi.get()) {
    music->SetVolume(MusicVolume());
    music->SetMute(DataManager::Instance().MusicMute());
  }
}

void ManagerSound::SetMenuAudioState() {
  if (auto* fx = YinXiaoBoFangQi.get()) {
    fx->SetVolume(EffectsVolume());
    fx->SetMute(DataManager::Instance().AudioMute());
  }
  // Dropped before the walk, so the list does not keep growing with sources of levels already
  // left.
  std::erase_if(levelEffects_, [](const engine::Ref<engine::AudioSource>& s) { return !s.alive(); });
  for (auto& source : levelEffects_)
    if (auto* s = source.get()) LikeEffects(*s);
}

void ManagerSound::LikeEffects(engine::AudioSource& source) {
  source.SetVolume(EffectsVolume());
  source.SetMute(DataManager::Instance().AudioMute());
}

// Static, so level code can register a source even where no sound manager exists. The settings
// apply immediately, then again at each change.
void ManagerSound::MuteLikeEffects(engine::AudioSource& source) {
  LikeEffects(source);
  std::erase_if(levelEffects_, [](const engine::Ref<engine::AudioSource>& s) { return !s.alive(); });
  levelEffects_.emplace_back(&source);
}

void ManagerSound::PlayNormalClick() { PlayEffect(NormalClick); }

void PlayClick() {
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayNormalClick();
}
void ManagerSound::PlayStartClick() { PlayEffect(StartClick); }
void ManagerSound::PlayBaoTou() { PlayEffect(BaoTou); }
void ManagerSound::PlayAchievement() { PlayEffect(Achievement); }

// With four clips, 1 plays the second entry, and 3 or more the last. The first entry is heard only
// when it is the sole one, since index 0 is silent.
void ManagerSound::PlayLianSha(int zuiHouLianShaSuoYin) {
  if (zuiHouLianShaSuoYin < 1 || LianShaList.empty()) return;
  const size_t last = LianShaList.size() - 1;
  const size_t index = static_cast<size_t>(zuiHouLianShaSuoYin) > last ? last : static_cast<size_t>(zuiHouLianShaSuoYin);
  PlayEffect(LianShaList[index]);
}

}  // namespace game
