#pragma once
// The boss's health bar across the top of the level's screen: hidden until a boss is alive,
// and it calls out the slam the boss signals.
#include "engine/engine.h"

namespace scenes {

// Adds "BossBar" to the HUD root: its name, a bar that follows the living boss's hit points,
// and "BossTell", shown while a slam is coming.
engine::SceneObject& BuildBossBar(engine::SceneObject& hud);

}  // namespace scenes
