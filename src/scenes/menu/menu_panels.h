/*
 * Declares one builder for each of the menu's own screens, so that the code setting up the scene
 * can create them without knowing their layout. A call adds objects to the given canvas, and the
 * reference it hands back is to a component on those objects, so it lasts no longer than they do.
 * The cover, the hub and the level list also take the panel manager, because some of their buttons
 * call it directly; those callbacks keep its address, so the manager has to outlive them.
 */
#pragma once
// Builders of the menu's own screens. Each makes its panel under the canvas, hidden (the menu
// manager shows them), and returns its component.
#include "engine/object.h"
#include "game/menu/achievements_panel.h"
#include "game/menu/cover_panel.h"
#include "game/menu/exit_panel.h"
#include "game/menu/level_panel.h"
#include "game/menu/loading_panel.h"
#include "game/menu/main_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/records_panel.h"
#include "game/menu/reset_panel.h"
#include "game/menu/scene_panel.h"
#include "game/menu/set_panel.h"
#include "game/menu/share_panel.h"
#include "game/menu/weapon_panel.h"

namespace scenes::menu {

game::CoverPanel& BuildCoverPanel(engine::SceneObject& canvas, game::MenuPanelManager& manager);
game::MainPanel& BuildMainPanel(engine::SceneObject& canvas, game::MenuPanelManager& manager);
game::ExitPanel& BuildExitPanel(engine::SceneObject& canvas);
game::LoadingPanel& BuildLoadingPanel(engine::SceneObject& canvas);
game::LevelPanel& BuildLevelPanel(engine::SceneObject& canvas, game::MenuPanelManager& manager);
game::ScenePanel& BuildScenePanel(engine::SceneObject& canvas);
game::WeaponPanel& BuildWeaponPanel(engine::SceneObject& canvas);
game::SetPanel& BuildSetPanel(engine::SceneObject& canvas);
game::SharePanel& BuildSharePanel(engine::SceneObject& canvas);
game::ResetPanel& BuildResetPanel(engine::SceneObject& canvas);
game::AchievementsPanel& BuildAchievementsPanel(engine::SceneObject& canvas);
game::RecordsPanel& BuildRecordsPanel(engine::SceneObject& canvas);

}  // namespace scenes::menu
