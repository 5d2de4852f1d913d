/*
 * Changes the stored cash through one saturating add and redraws the menu's cash bar on request.
 */
#include "game/economy/economy_common.h"

#include <limits>

#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/economy/top_panel.h"
#include "game/menu/menu_panel_manager.h"

namespace game {

void AddCash(int amount) {
  auto& data = DataManager::Instance();
  data.SetCash(SaturatingAdd(data.Cash(), amount));
}

// The lowest int has no positive counterpart, so negating it would overflow; the largest int is
// added instead.
void SpendCash(int amount) { AddCash(amount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -amount); }

void RefreshCashBar() {
  if (auto& manager = MenuPanelManager::Instance; manager) {
    if (auto& bar = manager->TopPanel; bar) bar->UpdateCash();
  }
}

}  // namespace game
