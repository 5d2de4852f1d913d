#include "scenes/map/map_hud.h"

#include "engine/ui.h"
#include "game/level/controller_panel.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_info_panel.h"
#include "game/level/mini_map.h"
#include "game/level/mission_state_panel.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/map/map_settings.h"
#include "scenes/widgets.h"

namespace scenes {

MapHud BuildMapHud(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons) {
  using namespace hud;
  MapHud hud;
  BuildZoomUI(s, player, weapons);
  const ViewMarks marks = BuildViewMarks(s, player);
  hud.banner = marks.banner;
  game::ControllerPanel& controller = BuildTouchControls(s, player, weapons);
  hud.controller = &controller;
  hud.touchCanvas = controller.Object().Parent();

  // ---- the HUD root ----
  engine::SceneObject& rootObj = s.CreateRoot("GamePanelManager");
  rootObj.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  auto& root = rootObj.AddComponent<game::GamePanelManager>();
  hud.root = &root;
  root.ControllerPanel = &controller;

  game::MissionStatePanel& state = BuildMissionStatePanel(rootObj, player, weapons, marks);
  hud.state = &state;
  root.MissionStatePanel = &state;
  root.LevelInfoPanel = &BuildLevelInfoPanel(rootObj);
  root.MiniMapPanel = &BuildMiniMapPanel(rootObj);

  // The one pause button on the screen, top right beside the radar.
  auto& pause = TextButton(rootObj, "OnClickPause", {352, 326}, {100, 46}, "Pause", kButtonQuiet,
                           Call(&root, &game::GamePanelManager::OnClickPause), 22);
  root.PauseButton = &pause.Object();

  BuildResultScreens(rootObj, root);
  BuildLevelSettings(rootObj, root);  // over the pause screen
  return hud;
}

}  // namespace scenes
