/*
 * Swaps the menu's hub for one of its pages: a click handler looks the page up through
 * MenuPanelManager::Instance and hands it to OpenFromHub, which does the switching.
 */
#include "game/menu/main_panel.h"

#include "game/economy/spin_panel.h"
#include "game/economy/store_panel.h"
#include "game/economy/top_panel.h"
#include "game/menu/achievements_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/records_panel.h"
#include "game/menu/set_panel.h"
#include "game/menu/weapon_panel.h"

namespace game {
namespace {

// Opens a hub page with the cash bar beside it, in place of the hub.
void OpenFromHub(MainPanel& hub, engine::Component* page) {
  PlayClick();
  if (auto* m = MenuPanelManager::Instance.get()) {
    ShowPanel(page);
    ShowPanel(m->TopPanel.get());
  }
  HidePanel(&hub);
}

MenuPanelManager* Manager() { return MenuPanelManager::Instance.get(); }

}  // namespace

void MainPanel::Enabled() {
  // With Main recorded, PanelPlayClick leads on to the level list and PanelReturnClick back to the
  // cover.
  MarkPanelShown(MultyPanelEnum::Main);
}

// The argument is evaluated before OpenFromHub runs its own test of the manager, so the lookup
// needs a null check too.
void MainPanel::OnSetClick() { OpenFromHub(*this, Manager() ? Manager()->SetPanel.get() : nullptr); }
void MainPanel::OnStoreClick() { OpenFromHub(*this, Manager() ? Manager()->StorePanel.get() : nullptr); }
void MainPanel::OnSpinClick() { OpenFromHub(*this, Manager() ? Manager()->SpinPanel.get() : nullptr); }
void MainPanel::OnWeaponClick() { OpenFromHub(*this, Manager() ? Manager()->WeaponPanel.get() : nullptr); }
void MainPanel::OnPaiHangBangClick() { OpenFromHub(*this, Manager() ? Manager()->RecordsPanel.get() : nullptr); }
void MainPanel::OnChengJIuClick() { OpenFromHub(*this, Manager() ? Manager()->AchievementsPanel.get() : nullptr); }

}  // namespace game
