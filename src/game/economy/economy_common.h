#pragma once
// Small helpers the economy panels share.
namespace game {

// Adds to the stored cash, saturating instead of overflowing.
void AddCash(int amount);
// Takes from the stored cash; the store keeps it at 0 or more.
void SpendCash(int amount);
// Refreshes the menu's cash bar, if the menu is up.
void RefreshCashBar();

}  // namespace game
