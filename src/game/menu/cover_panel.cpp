/*
 * Reports the cover as the shown panel each time it is enabled, and opens check-in or settings
 * without hiding the cover beneath them.
 */
#include "game/menu/cover_panel.h"

#include "game/economy/check_in_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/set_panel.h"

namespace game {

void CoverPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Cover);
}

void CoverPanel::OnQianDaoClick() {
  PlayClick();
  if (auto* m = MenuPanelManager::Instance.get()) ShowPanel(m->CheckInPanel.get());
}

void CoverPanel::OnSetClick() {
  PlayClick();
  if (auto* m = MenuPanelManager::Instance.get()) ShowPanel(m->SetPanel.get());
}

}  // namespace game
