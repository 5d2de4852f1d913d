// Saves that another program (or a bad day) left behind: the game plays on from every one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/data/save_keys.h"
#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"
#include "support/save_key_names.h"

using testsupport::DriverResult;
using testsupport::RunDriver;
using testsupport::TempDir;

namespace {

using Seed = std::function<void(platform::SqlitePrefsStore&)>;

// Writes the save before the game runs. The store is local, so it is closed on return and the
// driver then opens a finished file. A store error fails the test through the callback, but FAIL
// leaves only the lambda.
void SeedStore(const TempDir& dir, const Seed& seed) {
  platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
  seed(store);
}

// Every declared key, under the names the walks below read: scene 0's first levels and the
// weapons the menu walk visits.
std::vector<std::string> KeysStoredAs(engine::PrefsStore::Kind kind) {
  const testsupport::KeySamples samples{{0}, {0, 1}, {"M1911", "AssaultRifle2"}};
  std::vector<std::string> names;
  for (const auto& key : game::save::kAll)
    if (testsupport::StoredKind(key.rule) == kind)
      for (auto& name : testsupport::KeyNames(key, samples)) names.push_back(std::move(name));
  return names;
}
const std::vector<std::string> kIntKeys = KeysStoredAs(engine::PrefsStore::Kind::Int);
const std::vector<std::string> kFloatKeys = KeysStoredAs(engine::PrefsStore::Kind::Float);
const std::vector<std::string> kTextKeys = KeysStoredAs(engine::PrefsStore::Kind::Text);

Seed AllInts(int32_t v) {
  return [v](platform::SqlitePrefsStore& s) {
    for (const auto& k : kIntKeys) s.SetInt(k, v);
  };
}

Seed AllFloats(float v) {
  return [v](platform::SqlitePrefsStore& s) {
    for (const auto& k : kFloatKeys) s.SetFloat(k, v);
  };
}

// Every key holds a value of another kind.
void WrongKinds(platform::SqlitePrefsStore& s) {
  for (const auto& k : kIntKeys) s.SetString(k, "lots");
  for (const auto& k : kFloatKeys) s.SetInt(k, 3);
  for (const auto& k : kTextKeys) s.SetFloat(k, 1.5f);
}

// Every text key (the time stamps and the selected weapon) holds `text`.
Seed AllTexts(const std::string& text) {
  return [text](platform::SqlitePrefsStore& s) {
    for (const auto& k : kTextKeys) s.SetString(k, text);
  };
}

// Walks that do not depend on the state they start from: each visits a part of the game
// (free cash comes first, so the purchase is affordable from any balance).
// Settings and back always land on the bare cover, whether the check-in came up or not.
const std::string kToBareCover = "frames 1\nclick CoverPanel/OnSetClick\nframes 1\nkey Escape\n";
// The clicks are checks in themselves: a click on something missing or inactive ends the run with
// status 2, so a panel that fails to open stops the walk. kToBareCover has to be defined above,
// since globals in one file are initialised from top to bottom.
const std::string kMenuWalk = kToBareCover + R"(panels
click CoverPanel/PanelPlayClick
get TopPanel/txtCash
click TopPanel/OnFreeCoinClick
seconds 1
click MainPanel/OnStoreClick
frames 1
click StoreItem-2/BuyButton
click OnSureBuyClick
click StorePanel/PanelReturnClick
click MainPanel/OnWeaponClick
frames 1
click WeaponItems/AssaultRifle2
click WeaponPanel/PanelReturnClick
click MainPanel/OnSpinClick
frames 1
click SpinPanel/OnStartChouJiangClick
seconds 3
click OnRewardSubPanelClose
click SpinPanel/PanelReturnClick
click MainPanel/PanelPlayClick
panels
prefs
)";

const std::string kLevelWalk = R"(frames 1
level
seconds 7
kit kill 3
seconds 8
kit kill 4
seconds 8
kit kill 5
seconds 4
kit player
panels
prefs
)";

// 86401 seconds is one more than a day, so the date changes whatever the hour at the start. The
// rest of the walk then goes on under the new date.
const std::string kCheckInWalk = R"(frames 1
panels
get CheckInItem-0/Info
get CheckInItem-6/Info
clock add 86401
key Escape
click CoverPanel/PanelPlayClick
key Escape
key Escape
panels
)";

// One script with the arguments it needs: the level walk starts straight in Map, the others pass
// none and take the default scene.
struct Walk {
  const char* name;
  std::string script;
  std::vector<std::string> args;
};

const Walk kWalks[] = {
    {"menu", kMenuWalk, {}},
    {"level", kLevelWalk, {"--scene", "Map"}},
    {"check-in", kCheckInWalk, {}},
};

// Shared verdict for a walk. It uses EXPECT throughout, so one bad walk is reported and the
// remaining ones still run.
void ExpectWalkedThrough(const DriverResult& r, const std::string& what) {
  // The last answer is printed because a stopped run puts its error there; an empty list is tested
  // first, as back() needs an element.
  EXPECT_EQ(r.status, 0) << what << "\n" << (r.answers.empty() ? std::string() : r.answers.back().dump())
                         << "\n" << r.stderrText;
  // Sanitizer reports are looked for in the text as well, because an undefined-behaviour report
  // can be printed without changing the exit status.
  EXPECT_EQ(r.stderrText.find("Sanitizer"), std::string::npos) << what << "\n" << r.stderrText;
  EXPECT_EQ(r.stderrText.find("runtime error"), std::string::npos) << what << "\n" << r.stderrText;
}

TEST(HostileSave, EveryPartOfTheGameRunsFromDamagedValues) {
  struct Case {
    const char* name;
    Seed seed;
  };
  const Case cases[] = {
      {"every integer at the 32-bit minimum", AllInts(INT32_MIN)},
      {"every integer at -1", AllInts(-1)},
      {"every integer at the 32-bit maximum", AllInts(INT32_MAX)},
      {"every float infinite", AllFloats(1.0f / 0.0f)},
      {"every float at minus the largest float", AllFloats(-3.4e38f)},
      {"every key of another kind", WrongKinds},
      {"every text not a tick text", AllTexts("next tuesday")},
      {"every text at the end of the calendar", AllTexts("3155378975999999999")},
      {"every text at the start of the calendar", AllTexts("0")},
  };
  for (const Case& c : cases) {
    for (const Walk& w : kWalks) {
      const std::string what = std::string(c.name) + ", " + w.name + " walk";
      SCOPED_TRACE(what);
      TempDir dir;
      SeedStore(dir, c.seed);
      ExpectWalkedThrough(RunDriver(w.script, dir.Path(), w.args), what);
    }
  }
}

TEST(HostileSave, ANegativeBalanceReadsAsZeroAndTheWalkGoesThrough) {
  TempDir dir;
  SeedStore(dir, [](platform::SqlitePrefsStore& s) { s.SetInt("Cash", -5000); });
  auto r = RunDriver(kToBareCover + "click CoverPanel/PanelPlayClick\nget TopPanel/txtCash\nlog\n",
                     dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // Only the `get` answer has a top-level text field; the texts of the log sit deeper, inside its
  // list.
  const auto* cash = r.Find("text");
  ASSERT_NE(cash, nullptr);
  EXPECT_EQ((*cash)["text"], "0");
  const auto* log = r.Find("log");
  ASSERT_NE(log, nullptr);
  int lines = 0;
  for (const auto& l : (*log)["log"])
    if (l["text"].get<std::string>().find("\"Cash\" holds -5000") != std::string::npos) ++lines;
  // Exactly one line: the bad value must be reported, and reading it again must not repeat the
  // report.
  EXPECT_EQ(lines, 1);
}

// A count one step from the 32-bit limit must stop there: wrapping would store a negative
// number, which the store keeps as 0, and the player's bombs or cash would be gone.
TEST(HostileSave, CountsNearTheLimitStopAtItWhenRewardsArrive) {
  TempDir dir;
  // 2147483646, so adding 1 reaches the limit and adding 2 would wrap.
  const int32_t nearTop = INT32_MAX - 1;
  SeedStore(dir, [&](platform::SqlitePrefsStore& s) {
    s.SetInt("Cash", nearTop);
    s.SetInt("ZhaDan", nearTop);
    s.SetInt("YiLiaoXiang", nearTop);
  });
  auto r = RunDriver(kToBareCover + R"(click CoverPanel/PanelPlayClick
click MainPanel/OnStoreClick
frames 1
click StoreItem-2/BuyButton
click OnSureBuyClick
pref ZhaDan
pref YiLiaoXiang
pref Cash
click StorePanel/PanelReturnClick
click TopPanel/OnFreeCoinClick
seconds 1
pref Cash
)",
                     dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // The four `pref` answers in script order: ZhaDan, YiLiaoXiang, Cash after the purchase and Cash
  // after the free coins.
  auto prefs = r.All("key");
  ASSERT_EQ(prefs.size(), 4u);
  EXPECT_EQ((*prefs[0])["value"], INT32_MAX);
  EXPECT_EQ((*prefs[1])["value"], INT32_MAX);
  // The purchase costs 2500 and leaves 2147481146. The free coins then have to stop at 2147483647,
  // which shows the limit only because they are worth more than the 2501 left.
  EXPECT_EQ((*prefs[2])["value"], nearTop - 2500);
  EXPECT_EQ((*prefs[3])["value"], INT32_MAX);
}

}  // namespace
