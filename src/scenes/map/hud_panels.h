#pragma once
// One builder per part of the level's UI; BuildMapHud (map_hud.h) puts them together.
#include "engine/engine.h"

namespace kit {
class PlayerController;
class WeaponSet;
}  // namespace kit

namespace game {
class ControllerPanel;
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
};

// The scope overlay ("ZoomUI"), under everything else.
void BuildZoomUI(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons);
// The crosshair, the hit mark and the edge flash ("HudMarks"), under the touch layer so they
// never take a touch.
ViewMarks BuildViewMarks(engine::Scene& s);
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
