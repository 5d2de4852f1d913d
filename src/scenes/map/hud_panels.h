#pragma once
// One builder per part of the level's UI; BuildMapHud (map_hud.h) puts them together.
#include "engine/engine.h"

namespace kit {
class PlayerController;
class WeaponSet;
}  // namespace kit

namespace engine {
class TextLabel;
}  // namespace engine

namespace game {
class ControllerPanel;
class WaveBanner;
class GamePanelManager;
class LevelInfoPanel;
class MiniMapPanel;
class MissionStatePanel;
}  // namespace game

namespace scenes::hud {

// The marks over the view that the status panel shows and hides.
struct ViewMarks {
  engine::SceneObject* crosshair = nullptr;
  engine::SceneObject* hitMark = nullptr;
  engine::SceneObject* edgeFlash = nullptr;
  engine::SceneObject* noAmmo = nullptr;  // "NO AMMO" and "RELOAD" under the crosshair
  engine::SceneObject* reload = nullptr;
  engine::TextLabel* pickup = nullptr;    // what was just picked up, under them
  game::WaveBanner* banner = nullptr;     // the level's opening and each wave
};

// The scope overlay ("ZoomUI"), under everything else.
void BuildZoomUI(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons);
// The crosshair, the hit mark, the edge flash, the hit arcs, the words by the crosshair and the
// wave banner ("HudMarks"), under the touch layer so they never take a touch.
ViewMarks BuildViewMarks(engine::Scene& s, kit::PlayerController& player);
// The touch-control layer ("TouchCanvas") and its panel.
game::ControllerPanel& BuildTouchControls(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons);
// The status bar and the player's vitals.
game::MissionStatePanel& BuildMissionStatePanel(engine::SceneObject& root, kit::PlayerController& player,
                                                kit::WeaponSet& weapons, const ViewMarks& marks);
// The rising coin tip.
game::LevelInfoPanel& BuildLevelInfoPanel(engine::SceneObject& root);
// The radar.
game::MiniMapPanel& BuildMiniMapPanel(engine::SceneObject& root);
// The won, lost, passed and pause screens, over the rest; sets the root's fields.
void BuildResultScreens(engine::SceneObject& rootObj, game::GamePanelManager& root);

}  // namespace scenes::hud
