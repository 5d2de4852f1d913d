/*
 * Builds the level's settings panel around the shared settings content, marks it as in-level,
 * registers it with the HUD root and leaves it hidden.
 */
#include "scenes/map/map_settings.h"

#include "game/level/game_panel_manager.h"
#include "game/menu/set_panel.h"
#include "scenes/settings_panel.h"
#include "scenes/widgets.h"

namespace scenes {

void BuildLevelSettings(engine::SceneObject& hudRoot, game::GamePanelManager& root) {
  auto& o = Rect(hudRoot, "SetPanel", {0, 0}, kCanvas, kPanelFill);
  Label(o, "Title", {0, 235}, {600, 60}, "SETTINGS", 40.f, kGold);
  auto& settings = BuildSettingsContent(o);
  settings.inLevel = true;
  game::GamePanelManager* r = &root;
  // Closing goes through the HUD root, which must outlive this button.
  TextButton(o, "OnSetBackClick", {-560, 235}, {130, 56}, "BACK", kBackFill, [r] { r->OnSetBackClick(); });
  root.SetPanel = &settings;
  o.SetActive(false);
}

}  // namespace scenes
