/*
 * Tests DataManager, the typed access to saved values, against the raw entries in the engine's
 * preference store. The first part walks the key declarations and works out the expected default,
 * stored value and read value from each key's own rule. The rest names keys, defaults and results
 * literally, so a mistake in a declaration cannot confirm itself. Tests write through one side and
 * look through the other. Warnings() empties the log as it returns it, so it is called once before
 * a read to drop old lines and again afterwards to count the new ones.
 */
#include "game/data/data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/datetime.h"
#include "game/data/save_keys.h"
#include "support/save_key_names.h"
#include "support/test_platform.h"

namespace {

using game::DataManager;
using Kind = engine::PrefsStore::Kind;

// The DataManager is one object shared by all tests, while the values belong to the running
// engine's store. Many tests check that nothing is stored yet, so they count on each test starting
// with an empty store.
class DataManagerTest : public testsupport::PlatformTest {
 protected:
  DataManager& data = DataManager::Instance();
  // Calls through member pointers go via a plain reference, not the fixture's member.
  template <class R, class... A, class... B>
  static R Call(R (DataManager::*fn)(A...) const, B&&... args) {
    // The arguments have a parameter pack of their own, so they convert to the method's parameter
    // types in the call instead of failing deduction when the two differ.
    return (DataManager::Instance().*fn)(std::forward<B>(args)...);
  }
  // Constness is part of a member pointer's type, so setters need this overload beside the one for
  // const getters.
  template <class R, class... A, class... B>
  static R Call(R (DataManager::*fn)(A...), B&&... args) {
    return (DataManager::Instance().*fn)(std::forward<B>(args)...);
  }
  engine::PrefsStore& store() { return engine().Prefs(); }

  // The raw stored entry, checked for kind.
  void ExpectStoredInt(const std::string& key, int32_t v) {
    auto e = store().Find(key);
    // A failed ASSERT_ returns from this helper only, and the calling test goes on. It keeps the
    // lines below from dereferencing an absent entry or asking std::get for the wrong alternative.
    ASSERT_TRUE(e.has_value()) << key << " absent";
    ASSERT_EQ(e->kind, Kind::Int) << key;
    EXPECT_EQ(std::get<int32_t>(e->value), v) << key;
  }
  void ExpectStoredFloat(const std::string& key, float v) {
    auto e = store().Find(key);
    ASSERT_TRUE(e.has_value()) << key << " absent";
    ASSERT_EQ(e->kind, Kind::Float) << key;
    // This allows a few units of rounding in the last place; the walk over all keys compares
    // floats bit by bit instead.
    EXPECT_FLOAT_EQ(std::get<float>(e->value), v) << key;
  }
  void ExpectStoredText(const std::string& key, const std::string& v) {
    auto e = store().Find(key);
    ASSERT_TRUE(e.has_value()) << key << " absent";
    ASSERT_EQ(e->kind, Kind::Text) << key;
    EXPECT_EQ(std::get<std::string>(e->value), v) << key;
  }
  std::vector<std::string> Warnings() { return platform_.TakeLog(engine::LogLevel::Warning); }
};

TEST_F(DataManagerTest, InstanceIsOneObject) { EXPECT_EQ(&DataManager::Instance(), &DataManager::Instance()); }

// ---- every declared key (save_keys.h) ----
// These walk the declarations, so a key added there is tested here without a line of its own.

namespace save = game::save;

// Indices of both signs; weapon names that differ only in case, and none.
const testsupport::KeySamples kSamples{{0, 2, -1}, {0, 8, -2}, {"M1911", "m1911", ""}};

// Runs fn for each name a declaration takes with the sample indices and weapon names. A return or
// a failed ASSERT_ inside fn ends that one name, and the walk carries on with the next.
template <class Fn>
void ForEveryKeyName(Fn fn) {
  for (const save::Decl& key : save::kAll)
    for (const std::string& name : testsupport::KeyNames(key, kSamples)) {
      SCOPED_TRACE(name);
      fn(key, name);
    }
}

// A rule's value type, for the visits below.
template <class R>
using ValueOf = typename std::decay_t<R>::Value;
// True for the rules whose reads range is tested below. Bool is left out although it is stored as
// an int, because it reads any nonzero number as true instead of clamping it.
template <class R>
constexpr bool kIsNumber =
    std::is_same_v<std::decay_t<R>, save::Int> || std::is_same_v<std::decay_t<R>, save::Float>;

// The value a key must read as when nothing usable is stored. Ticks computes its default from the
// current time, so the caller passes the same now that it expects the read to see; the other rules
// hold a plain value.
save::Value DefaultOf(const save::Rule& rule, int64_t now) {
  return std::visit(
      [now](const auto& r) -> save::Value {
        using T = ValueOf<decltype(r)>;
        // The branch is chosen at compile time, since only Ticks has a def that can be called.
        // in_place_type names the variant's alternative, so a default cannot slip into another one
        // by conversion.
        if constexpr (std::is_same_v<std::decay_t<decltype(r)>, save::Ticks>)
          return save::Value(std::in_place_type<T>, r.def(now));
        else
          return save::Value(std::in_place_type<T>, r.def);
      },
      rule);
}

// Turns a value into text for comparing and for readable failures. The quotes and the words keep
// kinds apart: the text 1 shows with quotes, the number 1 without, and a bool as true or false.
std::string Show(const save::Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) return '"' + x + '"';
        else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
        else return testing::PrintToString(x);
      },
      v);
}

// A macro rather than a function, so that a failure is reported at the caller's line and the
// caller can append a message with <<. The expected side may be a plain bool, number or string,
// which converts to save::Value.
#define EXPECT_VALUE(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

TEST_F(DataManagerTest, EveryKeyHasNamesOfItsOwn) {
  std::set<std::string> seen;
  ForEveryKeyName([&](const save::Decl&, const std::string& name) {
    EXPECT_FALSE(name.empty());
    // insert reports false for a name already seen. That catches two declarations that meet, and
    // also one that gives the same name for two samples, for example by ignoring the case of M1911
    // and m1911.
    EXPECT_TRUE(seen.insert(name).second) << "two keys are stored under " << name;
  });
}

TEST_F(DataManagerTest, EveryKeyReadsItsDefaultAndNeverWritesIt) {
  // Time defaults are worked out from this single reading, so the test relies on the clock
  // standing still during the walk.
  const int64_t now = platform_.Clock().NowLocalTicks();
  ForEveryKeyName([&](const save::Decl& key, const std::string& name) {
    EXPECT_VALUE(data.GetByName(key, name), DefaultOf(key.rule, now));
  });
  EXPECT_TRUE(store().All().empty()) << "a default must not be written";
  EXPECT_TRUE(Warnings().empty());
}

// Picks the checks by the type of the key's rule. A number passes two ranges: it is clamped to
// stores when written, and what was stored is clamped to reads when read back.
TEST_F(DataManagerTest, EveryKeyStoresWhatItsRuleSaysAndReadsItBack) {
  ForEveryKeyName([&](const save::Decl& key, const std::string& name) {
    std::visit(
        [&](const auto& rule) {
          using R = std::decay_t<decltype(rule)>;
          if constexpr (std::is_same_v<R, save::Int>) {
            for (int32_t v : {0, 1, 1234, -1, -50, INT32_MAX, INT32_MIN}) {
              SCOPED_TRACE(v);
              data.SetByName(key, name, v);
              // For Cash, -50 is stored as 0 while 1234 goes through unchanged. A key without a
              // lower bound, such as ZuiDaLianSha, keeps -50.
              const int32_t stored = std::clamp(v, rule.stores.lo, rule.stores.hi);
              ExpectStoredInt(name, stored);
              EXPECT_VALUE(data.GetByName(key, name), std::clamp(stored, rule.reads.lo, rule.reads.hi));
            }
          } else if constexpr (std::is_same_v<R, save::Float>) {
            // Negative zero and minus infinity are here because a careless clamp or a trip through
            // text could change them.
            for (float v : {0.f, -0.f, -7.25f, 0.35f, 3.4e38f, -std::numeric_limits<float>::infinity()}) {
              SCOPED_TRACE(v);
              data.SetByName(key, name, v);
              const float stored = std::clamp(v, rule.stores.lo, rule.stores.hi);
              auto e = store().Find(name);
              ASSERT_TRUE(e && e->kind == Kind::Float);
              // Comparing bits tells 0 from -0, which == treats as equal.
              EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(e->value)), std::bit_cast<uint32_t>(stored));
              EXPECT_VALUE(data.GetByName(key, name), std::clamp(stored, rule.reads.lo, rule.reads.hi));
            }
          } else if constexpr (std::is_same_v<R, save::Bool>) {
            data.SetByName(key, name, true);
            ExpectStoredInt(name, 1);
            EXPECT_VALUE(data.GetByName(key, name), true);
            data.SetByName(key, name, false);
            ExpectStoredInt(name, 0);
            EXPECT_VALUE(data.GetByName(key, name), false);
            // These go straight into the store because SetByName writes only 1 or 0 for a bool.
            for (int32_t nonZero : {2, -1, INT32_MIN}) {
              store().SetInt(name, nonZero);
              EXPECT_VALUE(data.GetByName(key, name), true) << nonZero;
            }
          } else if constexpr (std::is_same_v<R, save::Text>) {
            // The empty text must be stored as a value of its own, not treated as absent. The last
            // one is built with its length of 3, since otherwise the string would end at the zero
            // byte and hold just one character.
            for (const std::string& v : {std::string("AssaultRifle2"), std::string(), std::string("a\0b", 3)}) {
              data.SetByName(key, name, v);
              ExpectStoredText(name, v);
              EXPECT_VALUE(data.GetByName(key, name), v);
            }
          } else {
            // What remains is Ticks, a 64-bit count stored as decimal text. 0 and kMaxTicks are
            // the two ends of the accepted range, and both must survive exactly.
            const std::pair<int64_t, const char*> stamps[] = {
                {0, "0"}, {637134336000000000, "637134336000000000"}, {engine::kMaxTicks, "3155378975999999999"}};
            for (const auto& [ticks, text] : stamps) {
              data.SetByName(key, name, ticks);
              ExpectStoredText(name, text);
              EXPECT_VALUE(data.GetByName(key, name), ticks);
            }
            Warnings();
            // kMaxTicks + 1 still fits in int64_t, so this tests the range check and not an
            // overflow.
            for (int64_t outside : {int64_t{-1}, engine::kMaxTicks + 1, INT64_MIN}) data.SetByName(key, name, outside);
            EXPECT_EQ(Warnings().size(), 3u) << "a time outside the calendar is refused, each time with a line";
            // The last accepted stamp, kMaxTicks from the loop above, must outlive the three
            // refused writes.
            ExpectStoredText(name, "3155378975999999999");
          }
        },
        key.rule);
  });
}

TEST_F(DataManagerTest, EveryKeyReadsAValueOfAnotherKindAsItsDefaultWithOneWarning) {
  const int64_t now = platform_.Clock().NowLocalTicks();
  ForEveryKeyName([&](const save::Decl& key, const std::string& name) {
    for (Kind other : {Kind::Int, Kind::Float, Kind::Text}) {
      // The key's own kind is a normal value, so only the other two kinds are tried.
      if (other == testsupport::StoredKind(key.rule)) continue;
      SCOPED_TRACE(engine::KindName(other));
      if (other == Kind::Int) store().SetInt(name, 1);
      if (other == Kind::Float) store().SetFloat(name, 1.5f);
      if (other == Kind::Text) store().SetString(name, "lots");
      // Drops whatever was logged so far, so the count below belongs to the next two reads alone.
      Warnings();
      EXPECT_VALUE(data.GetByName(key, name), DefaultOf(key.rule, now));
      EXPECT_VALUE(data.GetByName(key, name), DefaultOf(key.rule, now));
      // The second wrong kind is stored under the same name and must warn again. Remembering just
      // the key would therefore silence too much: the warning is once for each bad value, not once
      // for each key.
      auto w = Warnings();
      ASSERT_EQ(w.size(), 1u) << "one line, however often it is read";
      EXPECT_NE(w[0].find('"' + name + '"'), std::string::npos) << w[0];
    }
  });
}

// Only another program can store these: a number outside its key's read range reads as the
// nearest end, says so once and is left as it is; any other stored number reads as it is.
TEST_F(DataManagerTest, EveryNumberOutsideItsReadRangeReadsAsTheNearestEndWithOneWarning) {
  ForEveryKeyName([&](const save::Decl& key, const std::string& name) {
    std::visit(
        [&](const auto& rule) {
          // Rules without a numeric range compile to nothing here, so their names pass through
          // untested.
          if constexpr (kIsNumber<decltype(rule)>) {
            using T = ValueOf<decltype(rule)>;
            using Limits = std::numeric_limits<T>;
            std::vector<T> stored{Limits::lowest(), Limits::max(), T{0}, T{7}, T{8}};
            // The guards keep lo - 1 and hi + 1 from overflowing when a range reaches the end of
            // its type. LastQianDaoDay reads as 0 to 7, so it gains -1 and 8; the 8 is then in the
            // list twice.
            if (rule.reads.lo > Limits::lowest()) stored.push_back(rule.reads.lo - 1);
            if (rule.reads.hi < Limits::max()) stored.push_back(rule.reads.hi + 1);
            // std::unique removes only neighbouring repeats, so equal values have to be brought
            // together first. A repeat left in would expect a second warning that never comes.
            std::sort(stored.begin(), stored.end());
            stored.erase(std::unique(stored.begin(), stored.end()), stored.end());  // a warning comes once a value
            for (T v : stored) {
              SCOPED_TRACE(testing::Message() << "stored " << v);
              if constexpr (std::is_same_v<T, float>) store().SetFloat(name, v);
              else store().SetInt(name, v);
              Warnings();
              const T expected = std::clamp(v, rule.reads.lo, rule.reads.hi);
              EXPECT_VALUE(data.GetByName(key, name), expected);
              EXPECT_VALUE(data.GetByName(key, name), expected);
              auto w = Warnings();
              // A warning is due exactly when clamping changed the number. With a range of 0 to 7,
              // a stored 8 reads as 7 and warns once, while 7 reads as itself in silence.
              ASSERT_EQ(w.size(), expected == v ? 0u : 1u);
              if (!w.empty()) {
                EXPECT_NE(w[0].find('"' + name + '"'), std::string::npos) << w[0];
              }
              EXPECT_EQ(std::get<T>(store().Find(name)->value), v) << "reading repairs nothing";
            }
          }
        },
        key.rule);
  });
}

TEST_F(DataManagerTest, EveryTimeStampThatIsNotATickTextReadsAsItsDefaultWithOneWarning) {
  const int64_t now = platform_.Clock().NowLocalTicks();
  ForEveryKeyName([&](const save::Decl& key, const std::string& name) {
    // Leaves this name only; the walk continues with the next one.
    if (!std::holds_alternative<save::Ticks>(key.rule)) return;
    // Each text breaks the format differently: nothing at all, a word, a sign, a leading zero, a
    // leading space, an exponent, and a number that is kMaxTicks + 1.
    for (const char* text : {"", "soon", "-5", "0123", " 1", "6.37e17", "3155378976000000000"}) {
      SCOPED_TRACE(std::string("text \"") + text + "\"");
      store().SetString(name, text);
      Warnings();
      EXPECT_VALUE(data.GetByName(key, name), DefaultOf(key.rule, now));
      EXPECT_VALUE(data.GetByName(key, name), DefaultOf(key.rule, now));
      EXPECT_EQ(Warnings().size(), 1u);
      ExpectStoredText(name, text);
    }
  });
}

TEST_F(DataManagerTest, AValueOfTheWrongTypeForAKeyIsRefused) {
  EXPECT_THROW(data.SetByName(save::kCash, "Cash", std::string("lots")), std::invalid_argument);
  // A bool is stored as an int, yet passing the int 1 is still refused: the check is against the
  // rule's value type, not the stored kind. The check for an empty store shows that neither call
  // wrote before throwing.
  EXPECT_THROW(data.SetByName(save::kWeaponLock, "Weapon-M1911-Lock", 1), std::invalid_argument);
  EXPECT_TRUE(store().All().empty());
}

// ---- named accessors: each reads and writes the key the game's data names ----

struct IntKey {
  const char* key;
  int (DataManager::*get)() const;
  void (DataManager::*set)(int);
  int def;
  // True when a negative write is stored as 0, false when it is stored as given.
  bool clamped;
};

// Names and defaults are spelled out here instead of being taken from save_keys.h. The walks above
// would follow a renamed key or a changed default without complaint; this table fails, which
// protects existing saves.
const IntKey kIntKeys[] = {
    {"Cash", &DataManager::Cash, &DataManager::SetCash, 2000, true},
    {"SpinStar", &DataManager::SpinStar, &DataManager::SetSpinStar, 0, true},
    {"ZhaDan", &DataManager::ZhaDan, &DataManager::SetZhaDan, 5, true},
    {"YiLiaoXiang", &DataManager::YiLiaoXiang, &DataManager::SetYiLiaoXiang, 3, true},
    {"CurrMaxHP", &DataManager::CurrMaxHP, &DataManager::SetCurrMaxHP, 100, true},
    {"OpenTouchTipOnDay", &DataManager::OpenTouchTipOnDay, &DataManager::SetOpenTouchTipOnDay, 0, false},
    {"ZuiDaLianSha", &DataManager::ZuiDaLianSha, &DataManager::SetZuiDaLianSha, 0, false},
    {"LastSelectScene", &DataManager::LastSelectScene, &DataManager::SetLastSelectScene, 0, false},
    {"WeaponIndex", &DataManager::WeaponIndex, &DataManager::SetWeaponIndex, 0, false},
    {"TotalWeaponMaxCapacity", &DataManager::TotalWeaponMaxCapacity, &DataManager::SetTotalWeaponMaxCapacity, 1000,
     false},
    {"TotalWeaponMaxHurt", &DataManager::TotalWeaponMaxHurt, &DataManager::SetTotalWeaponMaxHurt, 100, false},
};

TEST_F(DataManagerTest, IntegerKeysReadDefaultsWriteThroughAndClamp) {
  for (const IntKey& k : kIntKeys) {
    SCOPED_TRACE(k.key);
    // The default has to be read before the first write to the key, since any stored number hides
    // it from then on.
    EXPECT_EQ(Call(k.get), k.def);
    EXPECT_FALSE(store().HasKey(k.key)) << "a default must not be written";

    Call(k.set, 0);
    EXPECT_EQ(Call(k.get), 0) << "a stored 0 is not the default";
    Call(k.set, 1234);
    ExpectStoredInt(k.key, 1234);
    EXPECT_EQ(Call(k.get), 1234);
    Call(k.set, -50);
    ExpectStoredInt(k.key, k.clamped ? 0 : -50);
    Call(k.set, -1);
    EXPECT_EQ(Call(k.get), k.clamped ? 0 : -1);
  }
  // The loop has left CurrMaxHP at 0 by now, so this also shows that the limit does not follow it.
  EXPECT_EQ(data.LimitMaxHP(), 150);
  EXPECT_TRUE(Warnings().empty());
}

struct FloatKey {
  const char* key;
  float (DataManager::*get)() const;
  void (DataManager::*set)(float);
  float def;
};

const FloatKey kFloatKeys[] = {
    {"Sensitivity", &DataManager::Sensitivity, &DataManager::SetSensitivity, 0.29f},
    {"SmoothSpeed", &DataManager::SmoothSpeed, &DataManager::SetSmoothSpeed, 0.35f},
    {"TotalWeaponMinRate", &DataManager::TotalWeaponMinRate, &DataManager::SetTotalWeaponMinRate, 0.f},
    {"TotalWeaponMaxRate", &DataManager::TotalWeaponMaxRate, &DataManager::SetTotalWeaponMaxRate, 3.f},
    {"TotalWeaponMinReload", &DataManager::TotalWeaponMinReload, &DataManager::SetTotalWeaponMinReload, 0.f},
    {"TotalWeaponMaxReload", &DataManager::TotalWeaponMaxReload, &DataManager::SetTotalWeaponMaxReload, 3.f},
};

TEST_F(DataManagerTest, FloatKeysReadDefaultsAndStoreUnchanged) {
  for (const FloatKey& k : kFloatKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_FLOAT_EQ(Call(k.get), k.def);
    EXPECT_FALSE(store().HasKey(k.key));
    // A negative number shows that these keys are not held at 0 as the counts are. -7.25 has an
    // exact binary form, so rounding plays no part.
    Call(k.set, -7.25f);
    ExpectStoredFloat(k.key, -7.25f);
    EXPECT_FLOAT_EQ(Call(k.get), -7.25f);
  }
}

struct BoolKey {
  const char* key;
  bool (DataManager::*get)() const;
  void (DataManager::*set)(bool);
  bool def;
};

const BoolKey kBoolKeys[] = {
    {"AudioMute", &DataManager::AudioMute, &DataManager::SetAudioMute, false},
    {"MusicMute", &DataManager::MusicMute, &DataManager::SetMusicMute, false},
    {"FollowControl", &DataManager::FollowControl, &DataManager::SetFollowControl, true},
    {"FirstOpenGame", &DataManager::FirstOpenGame, &DataManager::SetFirstOpenGame, true},
    {"FirstInitWeapon", &DataManager::FirstInitWeapon, &DataManager::SetFirstInitWeapon, true},
    {"RemoveAD", &DataManager::RemoveAD, &DataManager::SetRemoveAD, false},
};

TEST_F(DataManagerTest, BooleanKeysStoreOneOrZeroAndReadNonZeroAsTrue) {
  for (const BoolKey& k : kBoolKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(Call(k.get), k.def);
    EXPECT_FALSE(store().HasKey(k.key));
    Call(k.set, true);
    ExpectStoredInt(k.key, 1);
    Call(k.set, false);
    ExpectStoredInt(k.key, 0);
    // This matters most for keys whose default is true, such as FollowControl: a stored 0 must win
    // over the default.
    EXPECT_FALSE(Call(k.get));
    store().SetInt(k.key, 2);
    EXPECT_TRUE(Call(k.get));
    store().SetInt(k.key, -1);
    EXPECT_TRUE(Call(k.get));
  }
}

TEST_F(DataManagerTest, ErasingTheStoreBringsDefaultsBack) {
  data.SetCash(5);
  data.SetFollowControl(false);
  data.SetWeaponItemSelect("JTL");
  // Clears the store without going through DataManager. The defaults come back only if DataManager
  // keeps no copy of what it wrote.
  store().DeleteAll();
  EXPECT_EQ(data.Cash(), 2000);
  EXPECT_TRUE(data.FollowControl());
  EXPECT_EQ(data.WeaponItemSelect(), "M1911");
}

TEST_F(DataManagerTest, ReadsFollowTheRunningEngine) {
  data.SetCash(10);
  {
    testsupport::TestPlatform other;  // the engine created last is the current one
    EXPECT_EQ(data.Cash(), 2000);
    data.SetCash(20);
  }
  // The value 20 went into the inner engine's store. Once that engine is gone the first one is
  // current again, with its own 10 untouched.
  EXPECT_EQ(data.Cash(), 10);
}

// ---- scene and level progress ----

TEST_F(DataManagerTest, ProgressKeysFollowTheSelectedScene) {
  // The methods below take the scene in their key from the stored LastSelectScene at the time of
  // the call, so the scene has to be chosen before a record is read or written.
  data.SetLastSelectScene(2);
  data.SetLastSelectSceneLastSelectLevel(7);
  ExpectStoredInt("SelectScene-2-LastSelectLevel", 7);
  data.SetLastSelectSceneLevelLockState(8, false);
  ExpectStoredInt("SelectScene-2-LevelLock-8", 0);
  data.SetLastSelectSceneLevelStarCount(3, 2);
  ExpectStoredInt("SelectScene-2-StarCount-3", 2);
  data.SetLastSelectScenePlayMaxLevel(4);
  ExpectStoredInt("SelectScene-2-PlayMaxLevel", 4);

  // Another scene has its own records, and coming back restores scene 2's.
  data.SetLastSelectScene(1);
  EXPECT_EQ(data.LastSelectSceneLastSelectLevel(), 0);
  EXPECT_TRUE(data.GetLastSelectSceneLevelLockState(8));
  EXPECT_EQ(data.GetLastSelectSceneLevelStarCount(3), 0);
  EXPECT_EQ(data.LastSelectScenePlayMaxLevel(), 0);
  // This getter is given its scene, so it reaches scene 2 while scene 1 is selected.
  EXPECT_EQ(data.GetSelectScenePlayMaxLevel(2), 4);
  // Writes a level for scene 1 that differs from scene 2's 7, so a record shared by both would
  // show up below as 1.
  data.SetLastSelectSceneLastSelectLevel(1);
  data.SetLastSelectScene(2);
  EXPECT_EQ(data.LastSelectSceneLastSelectLevel(), 7);
  EXPECT_FALSE(data.GetLastSelectSceneLevelLockState(8));
  EXPECT_EQ(data.GetLastSelectSceneLevelStarCount(3), 2);

  data.SetSelectScenePlayMaxLevel(5, 9);
  ExpectStoredInt("SelectScene-5-PlayMaxLevel", 9);
}

TEST_F(DataManagerTest, NegativeIndicesKeepTheirSignInKeys) {
  data.SetLastSelectScene(-1);
  data.SetLastSelectSceneLastSelectLevel(3);
  // The first dash separates and the second is the sign. Dropping the sign would make scenes 1 and
  // -1 share their records.
  ExpectStoredInt("SelectScene--1-LastSelectLevel", 3);
  data.SetLastSelectSceneLevelLockState(-2, false);
  ExpectStoredInt("SelectScene--1-LevelLock--2", 0);
  data.SetSelectScenePlayMaxLevel(-3, 1);
  ExpectStoredInt("SelectScene--3-PlayMaxLevel", 1);
}

TEST_F(DataManagerTest, FreshProgressIsSceneZeroLevelZeroAllLocked) {
  EXPECT_EQ(data.LastSelectScene(), 0);
  EXPECT_EQ(data.LastSelectSceneLastSelectLevel(), 0);
  EXPECT_EQ(data.LastSelectScenePlayMaxLevel(), 0);
  // Level 0 has no special default: it reads as locked, just as 99 does, until something unlocks
  // it.
  for (int level : {0, 1, 99}) {
    EXPECT_TRUE(data.GetLastSelectSceneLevelLockState(level));
    EXPECT_EQ(data.GetLastSelectSceneLevelStarCount(level), 0);
  }
  EXPECT_TRUE(store().All().empty());
}

TEST_F(DataManagerTest, DerivedLevelValues) {
  struct Case {
    int level, scene;
    int64_t time, cash, enemies;
  };
  // The rows fit these formulas: time is 40 * (level + 1), enemies are level % 4 + 1, and cash is
  // 100 * (enemies + scene). Level 5 in scene 1 gives 240, 2 and 300. For level -5 the remainder
  // is -1, so there are 0 enemies and no cash. The last row needs 64-bit arithmetic, since level +
  // 1 alone already exceeds an int.
  const Case cases[] = {
      {0, 0, 40, 100, 1},
      {5, 1, 240, 300, 2},
      {3, 2, 160, 600, 4},
      {-5, 0, -160, 0, 0},  // the remainder takes the level's sign
      {2147483647, 2147483647, 85899345920, 214748365100, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " scene " << c.scene);
    // The scene comes first because the level is stored under the scene selected at that moment.
    data.SetLastSelectScene(c.scene);
    data.SetLastSelectSceneLastSelectLevel(c.level);
    EXPECT_EQ(data.LastSelectSceneLastSelectLevelTime(), c.time);
    EXPECT_EQ(data.LastSelectSceneLastSelectLevelRewardCash(), c.cash);
    EXPECT_EQ(data.LastSelectSceneLastSelectLevelEnemyCount(), c.enemies);
  }
}

// ---- weapon records ----

TEST_F(DataManagerTest, WeaponRecordsAreKeyedByExactName) {
  EXPECT_TRUE(data.GetWeaponLockState("M1911"));
  EXPECT_FALSE(store().HasKey("Weapon-M1911-Lock"));
  EXPECT_FALSE(data.GetWeaponEquipedState("M1911"));
  EXPECT_EQ(data.WeaponItemSelect(), "M1911");

  data.SetWeaponLockState("JTL", false);
  data.SetWeaponEquipedState("JTL", true);
  data.SetWeaponEquipType("JTL", 2);
  ExpectStoredInt("Weapon-JTL-Lock", 0);
  ExpectStoredInt("Weapon-JTL-Equiped", 1);
  ExpectStoredInt("Weapon-JTL-Type", 2);
  EXPECT_FALSE(data.GetWeaponLockState("JTL"));
  // No record exists under the lower-case name, so these three reads give the defaults, not the
  // values stored for JTL.
  EXPECT_TRUE(data.GetWeaponLockState("jtl"));
  EXPECT_FALSE(data.GetWeaponEquipedState("jtl"));
  EXPECT_EQ(data.GetWeaponEquipType("jtl"), -1);

  // The records do not constrain each other: a locked weapon may be marked equipped.
  data.SetWeaponEquipedState("AssaultRifle2", true);
  EXPECT_TRUE(data.GetWeaponLockState("AssaultRifle2"));
  EXPECT_TRUE(data.GetWeaponEquipedState("AssaultRifle2"));

  // An empty name is not rejected; it gets a record of its own, with nothing between the two
  // dashes.
  data.SetWeaponLockState("", false);
  ExpectStoredInt("Weapon--Lock", 0);

  data.SetWeaponItemSelect("AssaultRifle2");
  ExpectStoredText("WeaponItemSelect", "AssaultRifle2");
  // An empty selection is a stored value, so it reads back as empty and not as the default M1911.
  data.SetWeaponItemSelect("");
  EXPECT_EQ(data.WeaponItemSelect(), "");
}

TEST_F(DataManagerTest, WeaponStatsDefaultAndStoreUnderTheirKeys) {
  // The second name belongs to no stored record, which shows that the defaults do not depend on
  // the weapon.
  for (const std::string name : {"M1911", "anything"}) {
    EXPECT_FLOAT_EQ(data.GetWeaponCurrHurt(name), 50.f);
    EXPECT_FLOAT_EQ(data.GetWeaponCurrRate(name), 0.2f);
    EXPECT_FLOAT_EQ(data.GetWeaponCurrReload(name), 0.2f);
    EXPECT_EQ(data.GetWeaponCurrCapacity(name), 30);
    EXPECT_EQ(data.GetWeaponCurrBeiDan(name), 100);
  }
  data.SetWeaponCurrHurt("M1911", 75.5f);
  data.SetWeaponCurrRate("M1911", 0.1f);
  data.SetWeaponCurrReload("M1911", 1.5f);
  // Unlike the player's own counts, a weapon's capacity is stored even when negative.
  data.SetWeaponCurrCapacity("M1911", -4);
  data.SetWeaponCurrBeiDan("M1911", 250);
  ExpectStoredFloat("WeaponCurrHurt-M1911", 75.5f);
  ExpectStoredFloat("WeaponCurrRate-M1911", 0.1f);
  ExpectStoredFloat("WeaponCurrReload-M1911", 1.5f);
  ExpectStoredInt("WeaponCurrCapacity-M1911", -4);
  ExpectStoredInt("WeaponCurrBeiDan-M1911", 250);
}

// ---- reward clocks ----

TEST_F(DataManagerTest, TimeStampsAreStoredAsExactTickText) {
  const int64_t midnight2020 = testsupport::LocalTicks(2020, 1, 1);
  // Ties the LocalTicks helper to a literal number, because other expected times are built with
  // it. If it were off, going on would prove nothing.
  ASSERT_EQ(midnight2020, 637134336000000000);
  data.SetSpinStarMakeTime(midnight2020);
  ExpectStoredText("SpinStarMakeTime", "637134336000000000");

  // A time with a fraction down to the last tick. The count has 18 digits and ends in 7, more than
  // a double holds exactly, so a detour through floating point would fail here.
  const int64_t precise = testsupport::LocalTicks(2031, 7, 15, 23, 59, 58, 1234567);
  data.SetLastQianDaoTime(precise);
  EXPECT_EQ(data.LastQianDaoTime(), precise);
  store().SetString("SpinStarMakeTime", "637134768000000000");
  // The stored text is 432000000000 ticks past midnight, which is 12 hours at 10000000 ticks a
  // second.
  EXPECT_EQ(data.SpinStarMakeTime(), testsupport::LocalTicks(2020, 1, 1, 12));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(DataManagerTest, AbsentTimeStampsFollowTheClock) {
  const int64_t now = platform_.Clock().NowLocalTicks();
  EXPECT_EQ(data.SpinStarMakeTime(), now);
  // The default lies two days back, beyond the 24 hours a claim must wait, so a player without a
  // stamp need not wait for the first one.
  EXPECT_EQ(data.LastQianDaoTime(), now - 2 * engine::kTicksPerDay);
  // The default is worked out anew at each read: one second later both values have moved on by one
  // second, and still nothing is stored.
  platform_.Clock().Add(1.0);
  EXPECT_EQ(data.SpinStarMakeTime(), now + engine::kTicksPerSecond);
  EXPECT_EQ(data.LastQianDaoTime(), now + engine::kTicksPerSecond - 2 * engine::kTicksPerDay);
  EXPECT_FALSE(store().HasKey("SpinStarMakeTime"));
  EXPECT_FALSE(store().HasKey("LastQianDaoTime"));
}

TEST_F(DataManagerTest, CheckInOpensStrictlyAfterTwentyFourHours) {
  EXPECT_TRUE(data.CanQianDaoAndReward()) << "a fresh installation can claim at once";
  EXPECT_EQ(data.LastQianDaoDay(), 0);

  store().SetString("LastQianDaoTime", "637134768000000000");  // 2020-01-01 12:00:00
  const int64_t dayLater = testsupport::LocalTicks(2020, 1, 2, 12);
  // Tries the ticks around the limit. At one tick less than a day and at exactly a day the claim
  // stays closed; one tick later it opens.
  platform_.Clock().Set(dayLater - 1);
  EXPECT_FALSE(data.CanQianDaoAndReward());
  platform_.Clock().Set(dayLater);
  EXPECT_FALSE(data.CanQianDaoAndReward());
  platform_.Clock().Set(dayLater + 1);
  EXPECT_TRUE(data.CanQianDaoAndReward());
}

TEST_F(DataManagerTest, CheckInClosesAfterTheSeventhClaim) {
  // Thirty days are well past the wait, so from here on only the day count decides: 6 leaves one
  // claim and 7 leaves none.
  data.SetLastQianDaoTime(platform_.Clock().NowLocalTicks() - 30 * engine::kTicksPerDay);
  data.SetLastQianDaoDay(6);
  EXPECT_TRUE(data.CanQianDaoAndReward());
  data.SetLastQianDaoDay(7);
  EXPECT_FALSE(data.CanQianDaoAndReward());
}

TEST_F(DataManagerTest, UnreadableTimeStampTextReadsAsTheDefaultWithOneWarning) {
  const char* bad[] = {"",     "soon", "-5", "+5", "0123", " 1", "1 ", "6.37e17", "99999999999999999999",
                       "3155378976000000000" /* one past the last representable tick */};
  const int64_t now = platform_.Clock().NowLocalTicks();
  for (const char* text : bad) {
    SCOPED_TRACE(std::string("text \"") + text + "\"");
    store().SetString("SpinStarMakeTime", text);
    store().SetString("LastQianDaoTime", text);
    Warnings();
    // Both stamps are bad, but only this one is read, so exactly one warning is due. The other
    // stamp warns when the check-in question below reads it.
    EXPECT_EQ(data.SpinStarMakeTime(), now);
    auto w = Warnings();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("SpinStarMakeTime"), std::string::npos) << w[0];
    EXPECT_TRUE(data.CanQianDaoAndReward());  // as if never claimed
    EXPECT_EQ(Warnings().size(), 1u);
  }
  // A lone 0 is valid although 0123 is not, and the largest tick is valid although the next one is
  // not.
  store().SetString("SpinStarMakeTime", "0");
  EXPECT_EQ(data.SpinStarMakeTime(), 0);
  store().SetString("SpinStarMakeTime", "3155378975999999999");
  EXPECT_EQ(data.SpinStarMakeTime(), engine::kMaxTicks);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(DataManagerTest, ValueOfAnotherKindReadsAsTheDefaultWithOneWarning) {
  // Gives one key of each sort a value of the wrong kind: a count, a flag, a float, a time stamp
  // and a text.
  store().SetString("Cash", "lots");
  store().SetFloat("AudioMute", 1.f);
  store().SetInt("Sensitivity", 1);
  store().SetInt("LastQianDaoTime", 5);
  store().SetInt("WeaponItemSelect", 3);
  Warnings();

  EXPECT_EQ(data.Cash(), 2000);
  EXPECT_EQ(Warnings().size(), 1u);
  // Kinds are not converted: a float 1 does not count as true here, and the int 1 under
  // Sensitivity is not read as 1.0 but gives way to 0.29.
  EXPECT_FALSE(data.AudioMute());
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_FLOAT_EQ(data.Sensitivity(), 0.29f);
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(data.LastQianDaoTime(), platform_.Clock().NowLocalTicks() - 2 * engine::kTicksPerDay);
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(data.WeaponItemSelect(), "M1911");
  auto w = Warnings();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("WeaponItemSelect"), std::string::npos) << w[0];

  // Writing repairs the value.
  data.SetCash(7);
  EXPECT_EQ(data.Cash(), 7);
  EXPECT_TRUE(Warnings().empty());
}

// Only another program can store these; each reads as a usable value and says so once.
TEST_F(DataManagerTest, CountsOutsideTheirRangeReadAsTheNearestUsableValueWithOneWarning) {
  struct Case {
    const char* key;
    int32_t stored;
    int (DataManager::*get)() const;
    int expected;
  };
  // LastQianDaoDay is bounded at both ends, so 8 reads as 7 and -1 as 0. The other counts are
  // tested only below zero.
  const Case cases[] = {
      {"Cash", -1, &DataManager::Cash, 0},
      {"Cash", INT32_MIN, &DataManager::Cash, 0},
      {"SpinStar", -3, &DataManager::SpinStar, 0},
      {"ZhaDan", INT32_MIN, &DataManager::ZhaDan, 0},
      {"YiLiaoXiang", -7, &DataManager::YiLiaoXiang, 0},
      {"CurrMaxHP", -100, &DataManager::CurrMaxHP, 0},
      {"LastQianDaoDay", -1, &DataManager::LastQianDaoDay, 0},
      {"LastQianDaoDay", 8, &DataManager::LastQianDaoDay, 7},
      {"LastQianDaoDay", INT32_MAX, &DataManager::LastQianDaoDay, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    store().SetInt(c.key, c.stored);
    Warnings();
    EXPECT_EQ(Call(c.get), c.expected);
    EXPECT_EQ(Call(c.get), c.expected);
    auto w = Warnings();
    ASSERT_EQ(w.size(), 1u) << "one line, however often it is read";
    EXPECT_NE(w[0].find(c.key), std::string::npos) << w[0];
    ExpectStoredInt(c.key, c.stored);  // reading repairs nothing behind the player's back
  }
  // The ends of each range are ordinary values: 7, 0 and the largest int are stored and read
  // without a warning.
  data.SetLastQianDaoDay(7);
  EXPECT_EQ(data.LastQianDaoDay(), 7);
  data.SetLastQianDaoDay(0);
  EXPECT_EQ(data.LastQianDaoDay(), 0);
  data.SetCash(INT32_MAX);
  EXPECT_EQ(data.Cash(), INT32_MAX);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(DataManagerTest, TimeStampOutsideTheCalendarIsNotStored) {
  // A good stamp goes in first, so the check at the end can tell a refused write from one that
  // cleared or replaced the entry.
  data.SetSpinStarMakeTime(637134336000000000);
  Warnings();
  data.SetSpinStarMakeTime(-1);
  data.SetSpinStarMakeTime(engine::kMaxTicks + 1);
  EXPECT_EQ(Warnings().size(), 2u);
  ExpectStoredText("SpinStarMakeTime", "637134336000000000");
}

}  // namespace
