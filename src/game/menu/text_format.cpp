#include "game/menu/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace game {

std::string FixedText(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (decimals < 0) decimals = 0;
  const double size = std::fabs(value);
  if (decimals == 0 && size < 1e15) {
    // Whole numbers, shown every frame by the loading bar, the cheap way: below 2^52 the
    // fraction size - floor(size) is exact, so it decides the half as the digits would.
    const double whole = std::floor(size);
    const long long n = static_cast<long long>(whole) + (size - whole >= 0.5 ? 1 : 0);
    return (std::signbit(value) && n != 0 ? "-" : "") + std::to_string(n);
  }
  // Print far past the wanted digits (exact for any float of a sensible size), then round by
  // hand: the first dropped digit alone decides, since halves go away from zero.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 80, std::fabs(value));
  std::string digits(buf);
  const size_t point = digits.find('.');
  std::string kept = digits.substr(0, point + 1 + static_cast<size_t>(decimals));
  const bool up = digits[point + 1 + static_cast<size_t>(decimals)] >= '5';
  if (decimals == 0) kept.pop_back();  // the point
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '.') continue;
      if (kept[i] == '9') {
        kept[i] = '0';
        continue;
      }
      ++kept[i];
      break;
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  const bool zero = kept.find_first_not_of("0.") == std::string::npos;
  return (std::signbit(value) && !zero ? "-" : "") + kept;
}

std::string FloatText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Plain digits up to fifteen places before the point, then exponent form.
  const bool plain = v == 0.0f || std::abs(v) < 1e15f;
  auto [end, ec] = plain ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  if (!plain) {
    // "1e+15" -> "1E+15"
    if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace game
