#pragma once
// The game's sound clips by name, made from the manifest (game/data/sound_clips.def): a clip
// is named by its constant (`clips::MenuBG`), so a name that is not in the manifest does not
// compile.
#include <string_view>

namespace game::clips {

#define SOUND_CLIP(name, recipe) inline constexpr std::string_view name = #name;
#include "game/data/sound_clips.def"
#undef SOUND_CLIP

// Every clip, in the manifest's order.
inline constexpr std::string_view kAll[] = {
#define SOUND_CLIP(name, recipe) name,
#include "game/data/sound_clips.def"
#undef SOUND_CLIP
};

}  // namespace game::clips
