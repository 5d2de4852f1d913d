/*
 * Changes the balance held by DataManager and passes the new one to listeners through one shared
 * signal. The notice goes out after the balance is set, and refused calls send none.
 */
#include "game/data/cash.h"

#include "game/data/data_manager.h"
#include "game/data/saturating.h"

namespace game {
namespace {

// Main thread only, like the save itself.
engine::Signal<int>& Notice() {
  static engine::Signal<int> notice;
  return notice;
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
  // Checked before subtracting, so a purchase cannot take the balance below 0.
  if (cash < price) return false;
  data.SetCash(cash - price);
  CashChanged();
  return true;
}

engine::Connection ListenToCash(CashListener listener) { return Notice().Connect(std::move(listener)); }

void CashChanged() { Notice().Invoke(DataManager::Instance().Cash()); }

}  // namespace game
