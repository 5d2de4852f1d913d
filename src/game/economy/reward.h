#pragma once
// What a wheel segment or a check-in day gives. The panels grant from these tables and the
// scenes write their labels from them, so a prize is stated once.
#include <string>

namespace game {

struct Reward {
  enum class Kind { Cash, Bombs, Medkits, Weapon };
  Kind kind;
  int amount;  // cash, or bombs or medical kits; 1 for a weapon
  const char* weapon = nullptr;  // the weapon record a Weapon reward unlocks (a catalogue name)
};

// Adds the reward to the save (cash through AddCash, counts saturating, a weapon unlocked).
void Grant(const Reward& r);

}  // namespace game
