#pragma once
// Arithmetic on stored counts. A sum that wrapped past the 32-bit limit would turn negative,
// and the store keeps counts at 0 or more, so one overflow would wipe the player's balance.
#include <cstdint>
#include <limits>

namespace game {

constexpr int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace game
