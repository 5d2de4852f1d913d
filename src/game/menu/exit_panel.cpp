/*
 * Reports the exit panel as shown when enabled, and quits the engine on Yes.
 */
#include "game/menu/exit_panel.h"

#include "engine/engine.h"
#include "game/menu/menu_panel_manager.h"

namespace game {

void ExitPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Exit);
}

void ExitPanel::OnYesClick() {
  PlayClick();
  GetEngine().Quit();
}

}  // namespace game
