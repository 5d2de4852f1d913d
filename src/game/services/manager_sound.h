#pragma once
// The game's music and interface sounds on two players, one for music and one for effects,
// muted by the player's settings. One sound manager serves the whole run: it survives scene
// loads, and a copy brought in by a later scene destroys its own object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace game {

class ManagerSound : public engine::Component {
 public:
  static inline engine::Ref<ManagerSound> Instance;

  // Set by the scene.
  engine::Ref<engine::AudioSource> BeiJingBoFangQi;  // music
  engine::Ref<engine::AudioSource> YinXiaoBoFangQi;  // sound effects
  std::string MenuBG;
  std::string GameBG;
  std::string NormalClick;
  std::string StartClick;
  std::string BaoTou;
  std::string Achievement;  // an achievement earned
  std::vector<std::string> LianShaList;  // kill-streak sounds by streak position

  // Restart the music with the menu or level clip after `delay` seconds.
  void PlayMenuBlackGroup(uint64_t delay);
  void PlayGameBlackGroup(uint64_t delay);
  // Apply the stored mute settings and volumes to the music and effect players (the effects'
  // also to the level's sources, below).
  void SetMenuMusicState();
  void SetMenuAudioState();
  // The stored volumes, 0 to 1.
  static float MusicVolume();
  static float EffectsVolume();
  // One-shots on the effect player.
  void PlayNormalClick();
  void PlayStartClick();
  void PlayBaoTou();
  void PlayAchievement();
  // Index 0 (or less) is silent; past the end of the list plays the last clip.
  void PlayLianSha(int zuiHouLianShaSuoYin);
  // The level's other effect sources (weapons, steps, monsters) follow the stored sound
  // setting and volume too: read when the level is built, and again at each SetMenuAudioState
  // while they live (the settings are open over a paused level).
  static void MuteLikeEffects(engine::AudioSource& source);

  void Created() override;

 private:
  static void LikeEffects(engine::AudioSource& source);
  // Main thread only; dead ones are dropped as new ones come.
  static inline std::vector<engine::Ref<engine::AudioSource>> levelEffects_;
  void PlayMusic(const std::string& clip, uint64_t delay);
  void PlayEffect(const std::string& clip);
};

// The click sound nearly every menu button plays first; silent where no sound manager exists.
void PlayClick();

}  // namespace game
