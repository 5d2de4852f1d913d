#include "game/economy/economy_common.h"

#include <limits>

#include "game/data/data_manager.h"
#include "game/economy/top_panel.h"
#include "game/menu/menu_panel_manager.h"

namespace game {

void AddCash(int amount) {
  auto& data = DataManager::Instance();
  const long long sum = static_cast<long long>(data.Cash()) + amount;
  const long long top = std::numeric_limits<int>::max();
  data.SetCash(static_cast<int>(sum > top ? top : sum));
}

void SpendCash(int amount) { AddCash(amount == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -amount); }

void RefreshCashBar() {
  if (auto& manager = MenuPanelManager::Instance; manager) {
    if (auto& bar = manager->TopPanel; bar) bar->UpdateCash();
  }
}

}  // namespace game
