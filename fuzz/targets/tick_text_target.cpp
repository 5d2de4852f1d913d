// Tick texts and date-times: what the save store and the driver's `clock set` parse.
#include <cstring>
#include <string>
#include <string_view>

#include "engine/datetime.h"
#include "fuzz_targets.h"

namespace fuzz {
namespace {

// Everything that must hold for a tick in range.
void CheckTick(int64_t t) {
  Check(engine::ParseTickText(engine::TickText(t)) == t, "TickText does not parse back: " + std::to_string(t));
  const engine::CivilTime c = engine::CivilFromTicks(t);
  Check(engine::TicksFromCivil(c) == t, "civil time does not map back: " + std::to_string(t));
  const std::string text = engine::FormatDateTime(t);
  Check(engine::ParseDateTime(text) == t, "date-time does not parse back: " + text);
  const int doy = engine::DayOfYear(t), dom = engine::DayOfMonth(t);
  Check(doy >= 1 && doy <= 366 && dom >= 1 && dom <= 31, "day out of range: " + std::to_string(t));
  Check(engine::FormatEventTime(t).size() == 20, "event time not 20 characters: " + std::to_string(t));
}

// Whether text is a canonical decimal in [0, kMaxTicks], decided without the parser.
bool CanonicalTick(std::string_view s) {
  if (s.empty() || s.size() > 19 || (s.size() > 1 && s[0] == '0')) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  static const std::string kMax = std::to_string(engine::kMaxTicks);
  return s.size() < kMax.size() || s <= std::string_view(kMax);
}

}  // namespace

int FuzzTickText(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto tick = engine::ParseTickText(text);
  Check(tick.has_value() == CanonicalTick(text), "ParseTickText accepts or refuses wrongly: " + std::string(text));
  if (tick) {
    Check(*tick >= 0 && *tick <= engine::kMaxTicks, "parsed tick out of range");
    Check(engine::TickText(*tick) == text, "TickText differs from the parsed text");
    CheckTick(*tick);
  }

  if (const auto t = engine::ParseDateTime(text)) {
    Check(*t >= 0 && *t <= engine::kMaxTicks, "parsed date-time out of range: " + std::string(text));
    CheckTick(*t);
    // Only the full form with seven fraction digits is the one text of its tick.
    if (text.size() == 27) Check(engine::FormatDateTime(*t) == text, "date-time reads as another: " + std::string(text));
  }

  // The first eight bytes as a tick: the conversions hold across the whole range.
  if (size >= 8) {
    uint64_t raw = 0;
    std::memcpy(&raw, data, 8);
    CheckTick(static_cast<int64_t>(raw % (static_cast<uint64_t>(engine::kMaxTicks) + 1)));
  }
  return 0;
}

}  // namespace fuzz
