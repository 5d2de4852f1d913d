#include "game/menu/reset_panel.h"

#include "engine/engine.h"
#include "game/data/cash.h"
#include "game/data/settings.h"
#include "game/economy/spin_panel.h"
#include "game/economy/store_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/weapon_panel.h"

namespace game {

void ResetPanel::OnSureResetClick() {
  PlayClick();
  engine::Engine& e = GetEngine();
  e.GetLog().Error(kDeleteAllLogLine);
  e.Prefs().DeleteAll();
  LoadSavedControls();  // the controls a new player has
  if (auto* manager = MenuPanelManager::Instance.get()) {
    // At once, not at the next start: the player must never be left without a weapon.
    if (auto* weapons = manager->WeaponPanel.get()) {
      weapons->InitFirstData();
      if (weapons->Object().ActiveInHierarchy()) weapons->UpdatePanel();
    }
    if (auto* store = manager->StorePanel.get(); store && store->Object().ActiveInHierarchy()) store->UpdateInfo();
    if (auto* spin = manager->SpinPanel.get(); spin && spin->Object().ActiveInHierarchy()) spin->UpdateStar();
  }
  CashChanged();  // erased: the balance reads as a new player's
  Object().SetActive(false);
}

void ResetPanel::OnResetCloseClick() {
  PlayClick();
  Object().SetActive(false);
}

}  // namespace game
