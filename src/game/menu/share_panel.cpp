/*
 * Handles the dialog's two buttons; cancelling only deactivates its object.
 */
#include "game/menu/share_panel.h"

#include "engine/engine.h"

namespace game {

void SharePanel::OnQuitClick() { GetEngine().Quit(); }

void SharePanel::OnCancelClick() { Object().SetActive(false); }

}  // namespace game
