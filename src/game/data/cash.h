#pragma once
// The one way to change the player's cash. Every change sends the "cash changed" notice, which
// the views of the balance listen to, so no caller refreshes a view of its own.
#include <functional>

#include "engine/signal.h"

namespace game {

// Adds a grant (amounts below 0 add nothing), saturating at the largest count.
void AddCash(int amount);
// Takes the price when the player has it and says whether it did; short, nothing changes.
// A price below 0 is refused.
bool TrySpendCash(int price);

// "cash changed": each listener gets the new balance after every change. Listening lasts while
// the returned connection is kept, so a view that goes stops listening with it.
using CashListener = std::function<void(int cash)>;
engine::Connection ListenToCash(CashListener listener);
// Sends the notice for a change made around the two calls above (the save erased).
void CashChanged();

}  // namespace game
