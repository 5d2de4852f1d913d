#pragma once
// Every key of the player's save, declared once: its name, what it holds, its default and its
// limits. DataManager reads and writes through these declarations (Get/Set), and the tests walk
// kAll, so a key declared here is read, written and tried with damaged values without another line.
//
// To add a key: one KEY(...) line in RAVELMOOR_SAVE_KEYS below. A named accessor in DataManager
// is optional: `int Foo() const { return Get(save::kFoo); }`; callers may use Get/Set directly.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/datetime.h"

namespace game::save {

// A closed range of values; a bound left out is the type's own end.
template <class T>
struct Range {
  static constexpr T kLowest = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                                    : std::numeric_limits<T>::lowest();
  static constexpr T kHighest = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                                     : std::numeric_limits<T>::max();
  T lo = kLowest;
  T hi = kHighest;
  constexpr bool Holds(T v) const { return lo <= v && v <= hi; }
  constexpr T Nearest(T v) const { return v < lo ? lo : hi < v ? hi : v; }
};

// What a key holds, and the rules of its reads and writes.
//
// A number is stored as the store's int or float. A write outside `stores` stores the nearest
// end of it. A stored value outside `reads` (only another program can put one there) reads as
// the nearest end of it, with one warning; the stored value stays as it is.
template <class T>
struct Number {
  using Value = T;
  T def;
  Range<T> stores = {};
  Range<T> reads = {};
};
using Int = Number<int32_t>;
using Float = Number<float>;
// Stored as the store's int: true as 1, false as 0; any non-zero value reads as true.
struct Bool {
  using Value = bool;
  bool def;
};
struct Text {
  using Value = std::string;
  std::string_view def;
};
// A local date-time in ticks (engine/datetime.h), stored as its tick text. The default is
// computed from the clock at each read; text that is not a tick count reads as the default, with
// one warning; a time outside the calendar is not stored.
struct Ticks {
  using Value = int64_t;
  int64_t (*def)(int64_t now);
};
using Rule = std::variant<Int, Float, Bool, Text, Ticks>;
// A value of any key, for code that walks them all.
using Value = std::variant<Int::Value, Float::Value, Bool::Value, Text::Value, Ticks::Value>;

// A count the game only ever stores as 0 or more: a write of 0 or less stores 0, a negative
// stored value reads as 0.
constexpr Int Count(int32_t def) { return {def, {0}, {0}}; }

// Clock defaults: a function of the clock's reading at each read.
constexpr int64_t Now(int64_t now) { return now; }
constexpr int64_t TwoDaysAgo(int64_t now) { return now - 2 * engine::kTicksPerDay; }
// Tick 0 (0001-01-01) stands for "never": an achievement not earned.
constexpr int64_t Never(int64_t) { return 0; }

// Key templates: a part in braces is filled at each call. {scene} and {level} take an index,
// written in decimal with a minus sign when negative; {weapon} takes a weapon object's name as it
// is ("" gives "Weapon--Lock"); {achievement} takes an achievement's id as it is; {action} an
// action's name (kit::ActionName: "Fire").
enum class Part { Scene, Level, Weapon, Achievement, Action };
struct Scene {
  using Value = int;
  static constexpr std::string_view kMark = "{scene}";
};
struct Level {
  using Value = int;
  static constexpr std::string_view kMark = "{level}";
};
struct Weapon {
  using Value = std::string_view;
  static constexpr std::string_view kMark = "{weapon}";
};
struct Achievement {
  using Value = std::string_view;
  static constexpr std::string_view kMark = "{achievement}";
};
struct Action {
  using Value = std::string_view;
  static constexpr std::string_view kMark = "{action}";
};

// A declaration as code that walks every key sees it.
struct Decl {
  std::string_view name;  // the key, or its template
  Rule rule;
  // The template's parts, in order; none for a plain key.
  std::vector<Part> Parts() const;
  // The key with the parts filled in (decimal text for an index); one text per part.
  std::string Name(std::span<const std::string> parts) const;
};

// A typed key: R is its rule, P... the parts of its template. A name whose braces do not match
// P... does not compile.
template <class R, class... P>
struct Key {
  std::string_view name;
  R rule;

  consteval Key(std::string_view n, R r) : name(n), rule(r) {
    const std::string_view marks[] = {P::kMark..., {}};
    size_t next = 0;
    for (size_t i = 0; i < n.size(); ++i) {
      if (n[i] == '}') throw "a '}' outside a part";
      if (n[i] != '{') continue;
      const size_t end = n.find('}', i);
      if (end == std::string_view::npos) throw "a '{' without its '}'";
      if (next == sizeof...(P) || n.substr(i, end - i + 1) != marks[next])
        throw "the parts do not match the key's type";
      ++next;
      i = end;
    }
    if (next != sizeof...(P)) throw "the key's type has more parts than its name";
  }

  std::string Name(const typename P::Value&... parts) const {
    if constexpr (sizeof...(P) == 0) {
      return std::string(name);
    } else {
      const std::string texts[] = {PartText(parts)...};
      return Decl{name, rule}.Name(texts);
    }
  }
  constexpr operator Decl() const { return {name, rule}; }

 private:
  static std::string PartText(int index) { return std::to_string(index); }
  static std::string PartText(std::string_view text) { return std::string(text); }
};

// clang-format off
// KEY(constant, declaration): one line a key. Comments in here must be /* */.
#define RAVELMOOR_SAVE_KEYS(KEY)                                                                         \
  /* ---- scalar keys ---- */                                                                            \
  KEY(kCash,                   Key<Int>{"Cash", Count(2000)})                                            \
  KEY(kSpinStar,               Key<Int>{"SpinStar", Count(0)})                                           \
  KEY(kZhaDan,                 Key<Int>{"ZhaDan", Count(5)})                                             \
  KEY(kYiLiaoXiang,            Key<Int>{"YiLiaoXiang", Count(3)})                                        \
  KEY(kCurrMaxHP,              Key<Int>{"CurrMaxHP", Count(100)})                                        \
  KEY(kSensitivity,            Key<Float>{"Sensitivity", {0.29f}})                                       \
  KEY(kSmoothSpeed,            Key<Float>{"SmoothSpeed", {0.35f}})                                       \
  KEY(kAudioMute,              Key<Bool>{"AudioMute", {false}})                                          \
  KEY(kMusicMute,              Key<Bool>{"MusicMute", {false}})                                          \
  KEY(kFollowControl,          Key<Bool>{"FollowControl", {true}})                                       \
  KEY(kFirstOpenGame,          Key<Bool>{"FirstOpenGame", {true}})                                       \
  KEY(kFirstInitWeapon,        Key<Bool>{"FirstInitWeapon", {true}})                                     \
  KEY(kOpenTouchTipOnDay,      Key<Int>{"OpenTouchTipOnDay", {0}})                                       \
  /* the level's touch controls: 0 while the last input was a touch, 1 always, 2 never */              \
  KEY(kTouchControls,          Key<Int>{"TouchControls", {.def = 0, .stores = {0, 2}, .reads = {0, 2}}}) \
  KEY(kRemoveAD,               Key<Bool>{"RemoveAD", {false}})                                           \
  KEY(kZuiDaLianSha,           Key<Int>{"ZuiDaLianSha", {0}})                                            \
  /* ---- play settings of our own ---- */                                                               \
  /* an empty weapon with nothing in reserve gives way to the next one that has rounds */                \
  KEY(kSwitchWhenEmpty,        Key<Bool>{"SwitchWhenEmpty", {true}})                                     \
  /* the right button turns the zoom on and off, instead of zooming while held */                        \
  KEY(kZoomToggles,            Key<Bool>{"ZoomToggles", {false}})                                        \
  /* ---- the desktop settings (game/data/settings.h) ---- */                                            \
  /* 0 windowed, 1 fullscreen, 2 borderless (the display's own size) */                                  \
  KEY(kWindowMode,             Key<Int>{"WindowMode", {.def = 0, .stores = {0, 2}, .reads = {0, 2}}})    \
  /* the window's size, or the display mode in fullscreen; 0 x 0: the game's own size */                 \
  KEY(kScreenWidth,            Key<Int>{"ScreenWidth", {.def = 0, .stores = {0, 16384}, .reads = {0, 16384}}}) \
  KEY(kScreenHeight,           Key<Int>{"ScreenHeight", {.def = 0, .stores = {0, 16384}, .reads = {0, 16384}}}) \
  /* the display's modes as the window last found them, "1920x1080 1280x720": the list the */            \
  /* settings offer (kept in the save, so a replay offers the list its session had) */                  \
  KEY(kDisplayModes,           Key<Text>{"DisplayModes", {""}})                                          \
  KEY(kVsync,                  Key<Bool>{"Vsync", {true}})                                               \
  /* frames a second at most; 0: no cap */                                                               \
  KEY(kFrameCap,               Key<Int>{"FrameCap", {.def = 0, .stores = {0, 1000}, .reads = {0, 1000}}}) \
  KEY(kShowFrameRate,          Key<Bool>{"ShowFrameRate", {false}})                                      \
  /* degrees across the view at 16:9 */                                                                  \
  KEY(kFieldOfView,            Key<Int>{"FieldOfView", {.def = 90, .stores = {60, 110}, .reads = {60, 110}}}) \
  KEY(kInvertY,                Key<Bool>{"InvertY", {false}})                                            \
  KEY(kMusicVolume,            Key<Int>{"MusicVolume", {.def = 100, .stores = {0, 100}, .reads = {0, 100}}}) \
  KEY(kEffectsVolume,          Key<Int>{"EffectsVolume", {.def = 100, .stores = {0, 100}, .reads = {0, 100}}}) \
  /* an action's controls as kit::ControlName texts, "key F, mouse left"; empty: its defaults */         \
  KEY(kControls,               Key<Text, Action>{"Controls-{action}", {""}})                            \
  /* ---- scene and level progress ---- */                                                               \
  KEY(kLastSelectScene,        Key<Int>{"LastSelectScene", {0}})                                         \
  KEY(kSceneLastSelectLevel,   Key<Int, Scene>{"SelectScene-{scene}-LastSelectLevel", {0}})              \
  KEY(kScenePlayMaxLevel,      Key<Int, Scene>{"SelectScene-{scene}-PlayMaxLevel", {0}})                 \
  KEY(kLevelStarCount,         Key<Int, Scene, Level>{"SelectScene-{scene}-StarCount-{level}", {0}})     \
  KEY(kLevelLock,              Key<Bool, Scene, Level>{"SelectScene-{scene}-LevelLock-{level}", {true}}) \
  /* ---- weapon records, by the weapon object's name ---- */                                            \
  KEY(kWeaponLock,             Key<Bool, Weapon>{"Weapon-{weapon}-Lock", {true}})                        \
  KEY(kWeaponEquiped,          Key<Bool, Weapon>{"Weapon-{weapon}-Equiped", {false}})                    \
  KEY(kWeaponEquipType,        Key<Int, Weapon>{"Weapon-{weapon}-Type", {-1}})                           \
  KEY(kWeaponCurrHurt,         Key<Float, Weapon>{"WeaponCurrHurt-{weapon}", {50.f}})                    \
  KEY(kWeaponCurrRate,         Key<Float, Weapon>{"WeaponCurrRate-{weapon}", {0.2f}})                    \
  KEY(kWeaponCurrReload,       Key<Float, Weapon>{"WeaponCurrReload-{weapon}", {0.2f}})                  \
  KEY(kWeaponCurrCapacity,     Key<Int, Weapon>{"WeaponCurrCapacity-{weapon}", {30}})                    \
  KEY(kWeaponCurrBeiDan,       Key<Int, Weapon>{"WeaponCurrBeiDan-{weapon}", {100}})                     \
  KEY(kWeaponItemSelect,       Key<Text>{"WeaponItemSelect", {"M1911"}})                                 \
  KEY(kWeaponIndex,            Key<Int>{"WeaponIndex", {0}})                                             \
  KEY(kTotalWeaponMinRate,     Key<Float>{"TotalWeaponMinRate", {0.f}})                                  \
  KEY(kTotalWeaponMaxRate,     Key<Float>{"TotalWeaponMaxRate", {3.f}})                                  \
  KEY(kTotalWeaponMinReload,   Key<Float>{"TotalWeaponMinReload", {0.f}})                                \
  KEY(kTotalWeaponMaxReload,   Key<Float>{"TotalWeaponMaxReload", {3.f}})                                \
  KEY(kTotalWeaponMaxCapacity, Key<Int>{"TotalWeaponMaxCapacity", {1000}})                               \
  KEY(kTotalWeaponMaxHurt,     Key<Int>{"TotalWeaponMaxHurt", {100}})                                    \
  /* ---- reward clocks ---- */                                                                          \
  KEY(kSpinStarMakeTime,       Key<Ticks>{"SpinStarMakeTime", {Now}})                                    \
  KEY(kLastQianDaoTime,        Key<Ticks>{"LastQianDaoTime", {TwoDaysAgo}})                              \
  /* check-in rewards claimed so far: seven in all */                                                    \
  KEY(kLastQianDaoDay,         Key<Int>{"LastQianDaoDay", {.def = 0, .reads = {0, 7}}})                 \
  /* ---- achievements: what they count, and when each was earned ---- */                              \
  KEY(kTallyKills,             Key<Int>{"Tally-Kills", Count(0)})                                        \
  KEY(kTallyHeadshots,         Key<Int>{"Tally-Headshots", Count(0)})                                    \
  KEY(kTallyFlawlessWins,      Key<Int>{"Tally-FlawlessWins", Count(0)})                                 \
  KEY(kTallyBosses,            Key<Int>{"Tally-Bosses", Count(0)})                                       \
  KEY(kTallySpins,             Key<Int>{"Tally-Spins", Count(0)})                                        \
  /* the most monsters one grenade has killed */                                                         \
  KEY(kTallyGrenadeKills,      Key<Int>{"Tally-GrenadeKills", Count(0)})                                 \
  KEY(kWonWith,                Key<Bool, Weapon>{"Tally-WonWith-{weapon}", {false}})                     \
  KEY(kAchievementEarned,      Key<Ticks, Achievement>{"Achievement-{achievement}-Earned", {Never}})     \
  /* ---- records: totals, each level's best, the best runs ---- */                                      \
  KEY(kTotalLevelsWon,         Key<Int>{"Total-LevelsWon", Count(0)})                                    \
  KEY(kTotalLevelsLost,        Key<Int>{"Total-LevelsLost", Count(0)})                                   \
  /* seconds of game time in levels */                                                                   \
  KEY(kTotalPlaySeconds,       Key<Float>{"Total-PlaySeconds", {0.f, {0.f}, {0.f}}})                     \
  /* seconds from the level's start to its last kill; 0 for none yet */                                  \
  KEY(kRecordBestTime,         Key<Float, Scene, Level>{"Record-{scene}-{level}-BestTime", {0.f, {0.f}, {0.f}}}) \
  KEY(kRecordKills,            Key<Int, Scene, Level>{"Record-{scene}-{level}-Kills", Count(0)})         \
  KEY(kRecordHeadshots,        Key<Int, Scene, Level>{"Record-{scene}-{level}-Headshots", Count(0)})     \
  /* the ten best runs, a line each (game/progress/records.h) */                                         \
  KEY(kBestRuns,               Key<Text>{"BestRuns", {""}})
// clang-format on

#define RAVELMOOR_DECLARE_KEY(id, ...) inline constexpr auto id = __VA_ARGS__;
RAVELMOOR_SAVE_KEYS(RAVELMOOR_DECLARE_KEY)
#undef RAVELMOOR_DECLARE_KEY

// Every key above, in the order declared.
#define RAVELMOOR_LIST_KEY(id, ...) Decl(id),
inline constexpr Decl kAll[] = {RAVELMOOR_SAVE_KEYS(RAVELMOOR_LIST_KEY)};
#undef RAVELMOOR_LIST_KEY

}  // namespace game::save
