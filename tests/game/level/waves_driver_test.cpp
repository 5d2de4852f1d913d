// The pacing of a level through the headless driver: the teaching hint, the breather between
// waves, the supply crates of each arena, and what the win screen says the stars ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/level/player_items.h"
#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

// Plays scripted levels through the headless driver and checks the answers that come back. A run
// takes a script with one command a line, the directory holding the save, and these arguments,
// which start the Map scene with a fixed seed. Queries such as get, panels and kit player add one
// answer each, in script order, while frames, seconds and kit kill add none, so answers are
// indexed by position. To play another arena or level, Select writes the choice into the save
// before the run.
const std::vector<std::string> kMap = {"--scene", "Map", "--seed", "7"};

// A save that plays `level` (an index) of arena `scene`.
void Select(const TempDir& dir, int scene, int level) {
  // The store lives only inside this function, so it is gone before the driver starts on the same
  // directory. FAIL returns from the lambda alone: an error fails the test, but Select carries on.
  platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
  store.SetInt("LastSelectScene", scene);
  store.SetInt("SelectScene-" + std::to_string(scene) + "-LastSelectLevel", level);
}

// The waits are fitted to the 3 s counts. After the first kills, 1 s takes the text from 3 to 2,
// and 2.5 s more make 3.5 s, past the breather's end. The final 2.5 s are shorter than a breather,
// so one begun after the last wave would still be showing when asked for.
TEST(LevelPacing, TheFirstLevelTeachesThenEachBreakIsABreatherUntilTheWin) {
  TempDir dir;
  // Level 1's waves: 3, 4, 5 monsters, 3 s breathers, after the level's opening count of 3 s.
  const std::string script = R"(ads interstitial unready
frames 2
get HintLine
get txtHint
seconds 6
kit kill 3
frames 1
get HintLine
get BreatherLine
get txtBreather
seconds 1
get txtBreather
seconds 2.5
get BreatherLine
seconds 2
kit kill 4
seconds 5.5
kit kill 5
seconds 2.5
get BreatherLine
panels
get MissionWinPanel/txtStarRule
)";
  auto r = RunDriver(script, dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 10u);
  EXPECT_TRUE(r.answers[0]["active"].get<bool>()) << "the hint shows as the level opens";
  EXPECT_EQ(r.answers[1]["text"], "Aim for the head: a headshot does double damage");
  EXPECT_FALSE(r.answers[2]["active"].get<bool>()) << "the lesson lasts the first wave";
  EXPECT_TRUE(r.answers[3]["active"].get<bool>());
  EXPECT_EQ(r.answers[4]["text"], "BREATHER: WAVE 2 OF 3 IN 3");
  EXPECT_EQ(r.answers[5]["text"], "BREATHER: WAVE 2 OF 3 IN 2");
  EXPECT_FALSE(r.answers[6]["active"].get<bool>()) << "gone once the wave comes";
  EXPECT_FALSE(r.answers[7]["active"].get<bool>()) << "no breather after the last wave";
  EXPECT_NE(std::find(r.answers[8]["panels"].begin(), r.answers[8]["panels"].end(), "MissionWinPanel"),
            r.answers[8]["panels"].end());
  EXPECT_EQ(r.answers[9]["text"], game::kStarRuleText);
  EXPECT_TRUE(r.answers[9]["active"].get<bool>());
  // The comparison with kStarRuleText would pass whatever that text said; this pins the three-star
  // threshold in words.
  EXPECT_NE(r.answers[9]["text"].get<std::string>().find("3 stars: finish with two thirds of your health"),
            std::string::npos);
}

TEST(LevelPacing, TheSecondAndThirdLevelsNameTheirControlAndLaterOnesTeachNothing) {
  const struct {
    int level;
    const char* hint;  // null: no hint line
  } cases[] = {{1, "Reload with R between fights, not in one"}, {2, "A group coming? Throw a grenade with G"}, {3, nullptr}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.level);
    TempDir dir;
    Select(dir, 0, c.level);
    auto r = RunDriver("frames 2\nget HintLine\nget txtHint\n", dir.Path(), kMap);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.answers.size(), 2u);
    EXPECT_EQ(r.answers[0]["active"].get<bool>(), c.hint != nullptr);
    if (c.hint) {
      EXPECT_EQ(r.answers[1]["text"], c.hint);
    }
  }
}

TEST(LevelPacing, EveryArenaHasSupplyCratesThatFillTheWeaponInHand) {
  for (int scene : {0, 1, 2}) {
    SCOPED_TRACE(scene);
    TempDir dir;
    Select(dir, scene, 0);
    // This run only measures where the crates and the player stand. The second repeats its scene,
    // seed and save, so the walk can be scripted from these positions.
    auto first = RunDriver("frames 2\nkit crates\nkit player\n", dir.Path(), kMap);
    ASSERT_EQ(first.status, 0) << first.stderrText;
    const json crates = first.answers.at(0)["crates"];
    // Two at least, because the checks below take the last crate and expect the first to be left
    // alone.
    ASSERT_GE(crates.size(), 2u) << "crates in each arena";
    for (auto& c : crates) EXPECT_TRUE(c["ready"].get<bool>());
    // Walk to the crate nearest the middle, facing it at eye height.
    const json& crate = crates.back();
    const json& player = first.answers.at(1);
    const double dx = crate["position"][0].get<double>() - player["position"][0].get<double>();
    const double dz = crate["position"][2].get<double>() - player["position"][2].get<double>();
    // Ground distance at 4 units a second, plus 0.2 s to spare: a crate 10 units off gives 2.7 s.
    const double seconds = std::sqrt(dx * dx + dz * dz) / 4.0 + 0.2;
    char walk[256];
    std::snprintf(walk, sizeof walk, "kit aim %.4f 1.7 %.4f\nkit move 0 1\nseconds %.3f\nkit move 0 0\n",
                  crate["position"][0].get<double>(), crate["position"][2].get<double>(), seconds);
    // The answer to the first sounds is index 0 and goes unread; Pickup is counted in the second,
    // index 3.
    auto r = RunDriver(std::string("frames 2\nsounds\n") + walk + "kit crates\nkit player\nsounds\nkit drops\n", dir.Path(), kMap);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.answers.size(), 5u);
    const json& after = r.answers[1]["crates"];
    ASSERT_EQ(after.size(), crates.size());
    EXPECT_FALSE(after.back()["ready"].get<bool>()) << "taken: " << r.answers[2].dump();
    EXPECT_TRUE(after.front()["ready"].get<bool>()) << "the others stay";
    EXPECT_EQ(player["weapon"], "M1911");
    EXPECT_EQ(r.answers[2]["reserve"], player["reserve"].get<int>() + 2 * 8) << "two magazines of the pistol";
    int pickups = 0;
    for (auto& e : r.answers[3]["effects"]) pickups += e["clip"] == "Pickup" ? 1 : 0;
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(r.answers[4]["drops"], json::array()) << "crates are not the dead's drops";
  }
}

}  // namespace
