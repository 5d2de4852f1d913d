/*
 * Turns typed reads and writes of player data into calls on the running engine's preferences
 * store, steered by the rule each key carries. A read fetches the entry, checks its kind, then
 * falls back to the rule's default or, for numbers, to the nearest value in the read range.
 * Problems found on the way are logged and never written back, so the stored entry stays as it
 * was. Writes bring numbers into the rule's storing range first and refuse time stamps outside the
 * calendar. An engine must be current before any of these calls.
 */
#include "game/data/data_manager.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "engine/datetime.h"
#include "engine/engine.h"

namespace game {
namespace {

using Kind = engine::PrefsStore::Kind;

engine::Engine& CurrentEngine() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) throw std::logic_error("player data used with no engine running");
  return *e;
}

engine::PrefsStore& Store() { return CurrentEngine().Prefs(); }

// One line per key and problem: the same damaged value read again stays quiet.
void WarnUnreadable(const std::string& key, const std::string& why, const std::string& fallback = "its default") {
  CurrentEngine().GetLog().WarningOnce(key + '\n' + why,
                                       "player data: \"" + key + "\" " + why + "; using " + fallback);
}

// The stored value when present with the expected kind. A value of another kind is
// treated as absent, with a warning, so a damaged save never stops the game.
std::optional<engine::PrefsStore::Value> Stored(const std::string& key, Kind kind) {
  auto entry = Store().Find(key);
  if (!entry) return std::nullopt;
  // Callers go straight to std::get on the result, which throws on a mismatch, so the kind has to
  // be settled here.
  if (entry->kind != kind) {
    WarnUnreadable(key, std::string("holds ") + engine::KindName(entry->kind) + ", not " + engine::KindName(kind));
    return std::nullopt;
  }
  return entry->value;
}

template <class T>
std::string NumberText(T v) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so the logged number
    // identifies the stored one.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
  }
}

// What a stored value outside a number's read range is, in a warning.
template <class T>
std::string OutsideText(const save::Range<T>& r) {
  // A range open at the top can only be missed from below. With a range from 0 up, a stored -5 is
  // reported as "a negative count".
  if (r.hi == r.kHighest) return r.lo == T{} ? "a negative count" : "below " + NumberText(r.lo);
  if (r.lo == r.kLowest) return "above " + NumberText(r.hi);
  return "outside " + NumberText(r.lo) + ".." + NumberText(r.hi);
}

// An absent or wrong-kind entry gives the default as declared, without a range check; an
// out-of-range number gives the nearest end instead, not the default.
template <class T>
T ReadNumber(const save::Number<T>& rule, const std::string& key, Kind kind) {
  auto v = Stored(key, kind);
  if (!v) return rule.def;
  const T stored = std::get<T>(*v);
  if (rule.reads.Holds(stored)) return stored;
  const T held = rule.reads.Nearest(stored);
  WarnUnreadable(key, "holds " + NumberText(stored) + ", " + OutsideText(rule.reads), NumberText(held));
  return held;
}

int64_t NowTicks() { return CurrentEngine().Clock().NowLocalTicks(); }

// The stored time stamp; none when absent or not a valid count of ticks.
std::optional<int64_t> ReadStoredTicks(const std::string& key) {
  auto v = Stored(key, Kind::Text);
  if (!v) return std::nullopt;
  const std::string& text = std::get<std::string>(*v);
  if (auto ticks = engine::ParseTickText(text)) return ticks;
  WarnUnreadable(key, "holds \"" + text + "\", not a time stamp");
  return std::nullopt;
}

}  // namespace

// ---- reads and writes by rule ----

int32_t DataManager::Read(const save::Int& rule, const std::string& name) {
  return ReadNumber(rule, name, Kind::Int);
}
float DataManager::Read(const save::Float& rule, const std::string& name) {
  return ReadNumber(rule, name, Kind::Float);
}
bool DataManager::Read(const save::Bool& rule, const std::string& name) {
  auto v = Stored(name, Kind::Int);
  // Flags are kept as integers: writes store 1 or 0, but any nonzero number reads as true.
  return v ? std::get<int32_t>(*v) != 0 : rule.def;
}
std::string DataManager::Read(const save::Text& rule, const std::string& name) {
  auto v = Stored(name, Kind::Text);
  return v ? std::get<std::string>(*v) : std::string(rule.def);
}
int64_t DataManager::Read(const save::Ticks& rule, const std::string& name) {
  // The default depends on the current time, so the clock is consulted even when a stamp is
  // stored.
  const int64_t def = rule.def(NowTicks());
  return ReadStoredTicks(name).value_or(def);
}

void DataManager::Write(const save::Int& rule, const std::string& name, int32_t v) {
  // The storing range is separate from the reading range, and values outside it are adjusted
  // without a warning.
  Store().SetInt(name, rule.stores.Nearest(v));
}
void DataManager::Write(const save::Float& rule, const std::string& name, float v) {
  Store().SetFloat(name, rule.stores.Nearest(v));
}
void DataManager::Write(const save::Bool&, const std::string& name, bool v) { Store().SetInt(name, v ? 1 : 0); }
void DataManager::Write(const save::Text&, const std::string& name, const std::string& v) {
  Store().SetString(name, v);
}
void DataManager::Write(const save::Ticks&, const std::string& name, int64_t ticks) {
  // Such a value could not be read back; keep the old one rather than store it.
  if (ticks < 0 || ticks > engine::kMaxTicks) {
    CurrentEngine().GetLog().Warning("player data: time stamp " + std::to_string(ticks) + " for \"" + name +
                                     "\" is outside the calendar; not stored");
    return;
  }
  Store().SetString(name, engine::TickText(ticks));
}

save::Value DataManager::GetByName(const save::Decl& key, const std::string& name) const {
  // Wrapping each result in save::Value gives every branch the same return type, which std::visit
  // requires.
  return std::visit([&](const auto& rule) { return save::Value(Read(rule, name)); }, key.rule);
}

void DataManager::SetByName(const save::Decl& key, const std::string& name, const save::Value& v) {
  std::visit(
      [&](const auto& rule) {
        using T = typename std::decay_t<decltype(rule)>::Value;
        // The type must match exactly: an int32_t offered to a float key is refused, and the throw
        // comes before the store is touched.
        const T* typed = std::get_if<T>(&v);
        if (!typed) throw std::invalid_argument("save key " + name + " takes another type of value");
        Write(rule, name, *typed);
      },
      key.rule);
}

// ---- derived level values ----

int64_t DataManager::LastSelectSceneLastSelectLevelTime() const {
  // Widened before the arithmetic, so the product is computed in 64 bits. Level 0 gives 40, level
  // 3 gives 160.
  const int64_t level = LastSelectSceneLastSelectLevel();
  return level * 40 + 40;
}
int64_t DataManager::LastSelectSceneLastSelectLevelRewardCash() const {
  const int64_t level = LastSelectSceneLastSelectLevel();
  const int64_t scene = LastSelectScene();
  // Level 6 in scene 2 gives (2 + 2) * 100 + 100 = 500.
  return (level % 4 + scene) * 100 + 100;  // % truncates toward zero, so it follows level's sign
}
int64_t DataManager::LastSelectSceneLastSelectLevelEnemyCount() const {
  const int64_t level = LastSelectSceneLastSelectLevel();
  // From level 0 upward this cycles through 1, 2, 3, 4, so level 7 gives 4 and level 8 gives 1
  // again.
  return level % 4 + 1;
}

// ---- reward clocks ----

std::optional<int64_t> DataManager::StoredSpinStarMakeTime() const {
  return ReadStoredTicks(save::kSpinStarMakeTime.Name());
}

bool DataManager::CanQianDaoAndReward() const {
  const int64_t now = NowTicks();
  // The same `now` feeds the default and the comparison below, so a missing stamp is judged
  // against one instant.
  const int64_t last = ReadStoredTicks(save::kLastQianDaoTime.Name()).value_or(save::kLastQianDaoTime.rule.def(now));
  // Strictly greater: exactly one day after the last claim is still too early. The day count is
  // read only once the time test has passed.
  return now > last + engine::kTicksPerDay && LastQianDaoDay() < 7;
}

}  // namespace game
