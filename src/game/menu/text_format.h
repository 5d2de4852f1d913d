#pragma once
// Number texts of the menu screens.
#include <string>

namespace game {

// Fixed decimals, halves rounded away from zero on the exact value (0.125 -> "0.13").
std::string FixedText(double value, int decimals);
// A float's default text: the shortest digits that read back as the same float, plain up to
// fifteen places ("1", "0.5", "1350"), exponent form beyond ("1E+15").
std::string FloatText(float value);

}  // namespace game
