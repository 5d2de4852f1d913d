#pragma once
// The kit's sounds: each object that makes them carries one audio source, added on first use
// unless the scene set one up (to mute it, for instance).
#include <string>

#include "engine/engine.h"

namespace kit {

// The player's own sounds are heard the same everywhere; a monster's or a blast's from where
// they are.
constexpr float kSoundAtPlayer = 0.0f;
constexpr float kSoundInWorld = 1.0f;

// The object's audio source; a new one with the given spatial blend when it has none.
engine::AudioSource& SoundSource(engine::SceneObject& o, float spatialBlend);
// Plays the clip once from the object; an empty clip name plays nothing.
void PlaySound(engine::SceneObject& o, const std::string& clip, float spatialBlend);

}  // namespace kit
