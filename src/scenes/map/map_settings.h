#pragma once
// The settings panel of the level, shown over its pause screen.
#include "engine/object.h"

namespace game {
class GamePanelManager;
}

namespace scenes {

// Drawn after the pause screen, which stays up under it (and keeps the level paused).
void BuildLevelSettings(engine::SceneObject& hudRoot, game::GamePanelManager& root);

}  // namespace scenes
