/*
 * Changes the balance through DataManager first and calls CashChanged after, so listeners are told
 * a value already stored. Callbacks sit in one static vector as weak pointers, and the token given
 * to the caller is their lasting owner. A notice locks each pointer for the length of its call, so
 * a callback that drops its own token still finishes.
 */
#include "game/data/cash.h"

#include <algorithm>
#include <vector>

#include "game/data/data_manager.h"
#include "game/data/saturating.h"

namespace game {
namespace {

// Main thread only, like the save itself.
std::vector<std::weak_ptr<CashListener>>& Listeners() {
  static std::vector<std::weak_ptr<CashListener>> listeners;
  return listeners;
}

}  // namespace

void AddCash(int amount) {
  if (amount <= 0) return;
  DataManager& data = DataManager::Instance();
  data.SetCash(SaturatingAdd(data.Cash(), amount));
  CashChanged();
}

bool TrySpendCash(int price) {
  if (price < 0) return false;
  DataManager& data = DataManager::Instance();
  const int cash = data.Cash();
  if (cash < price) return false;
  data.SetCash(cash - price);
  CashChanged();
  return true;
}

std::shared_ptr<void> ListenToCash(CashListener listener) {
  auto kept = std::make_shared<CashListener>(std::move(listener));
  auto& all = Listeners();
  // Dead entries are swept here and not during a notice, which skips them.
  std::erase_if(all, [](const auto& w) { return w.expired(); });
  all.push_back(kept);
  return kept;
}

void CashChanged() {
  const int cash = DataManager::Instance().Cash();
  // A copy: a listener may start or stop listening while it is told.
  const auto listeners = Listeners();
  for (const auto& w : listeners)
    if (auto l = w.lock()) (*l)(cash);
}

}  // namespace game
