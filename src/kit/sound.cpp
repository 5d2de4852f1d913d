/*
 * Gives an object one audio source on first need and plays clips through it; the blend counts only
 * when the source is created.
 */
#include "kit/sound.h"

namespace kit {

engine::AudioSource& SoundSource(engine::SceneObject& o, float spatialBlend) {
  if (auto* s = o.GetComponent<engine::AudioSource>()) return *s;
  auto& s = o.AddComponent<engine::AudioSource>();
  s.spatialBlend = spatialBlend;
  return s;
}

void PlaySound(engine::SceneObject& o, const std::string& clip, float spatialBlend) {
  if (clip.empty()) return;
  SoundSource(o, spatialBlend).PlayOneShot(clip);
}

}  // namespace kit
