#pragma once
// The UI of "Map": the zoom overlay, the touch-control layer and the HUD root with its panels
// and the result and pause screens.
#include "engine/engine.h"

namespace kit {
class PlayerController;
class WeaponSet;
}  // namespace kit

namespace game {
class ControllerPanel;
class WaveBanner;
class GamePanelManager;
class MissionStatePanel;
}  // namespace game

namespace scenes {

struct MapHud {
  game::GamePanelManager* root = nullptr;
  game::MissionStatePanel* state = nullptr;
  game::ControllerPanel* controller = nullptr;
  engine::SceneObject* touchCanvas = nullptr;
  game::WaveBanner* banner = nullptr;  // for the scene to give its waves
};

// Adds the three UI roots to the scene, in drawing order: overlay, touch controls, HUD.
MapHud BuildMapHud(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons);

}  // namespace scenes
