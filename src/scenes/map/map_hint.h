#pragma once
// The level's hint and breather lines (game/level/wave_hint.h), on a layer of their own under
// the HUD, so a result screen covers them.
#include <string>

#include "engine/engine.h"

namespace game {
class WaveHint;
}
namespace kit {
class WaveManager;
}

namespace scenes {

game::WaveHint& BuildWaveHint(engine::Scene& s, kit::WaveManager& waves, const std::string& hint);

}  // namespace scenes
