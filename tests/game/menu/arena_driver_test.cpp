// The three arenas through the driver, as a player meets them: the chooser one click from the
// level list, each arena's levels, stars and locks under its own scene index, the lock rule,
// and each arena played: its mesh, monsters that find the player, an older save's progress in
// the yard.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::DriverResult;
using testsupport::RunDriver;
using testsupport::TempDir;

using Seed = std::function<void(platform::SqlitePrefsStore&)>;

void SeedStore(const TempDir& dir, const Seed& seed) {
  platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
  seed(store);
}

// Levels 0..won-1 of the scene won (as completing them leaves the save), with these stars.
void Won(platform::SqlitePrefsStore& s, int scene, int won, const std::vector<int>& stars = {}) {
  const std::string p = "SelectScene-" + std::to_string(scene) + "-";
  s.SetInt(p + "PlayMaxLevel", won);
  for (int l = 0; l <= won; ++l) s.SetInt(p + "LevelLock-" + std::to_string(l), 0);
  for (size_t l = 0; l < stars.size(); ++l) s.SetInt(p + "StarCount-" + std::to_string(l), stars[l]);
}

// From the cover to the level list, then the chooser.
const char* kToChooser = R"(frames 1
click CheckInPanel/PanelReturnClick
click CoverPanel/PanelPlayClick
click MainPanel/PanelPlayClick
get LevelPanel/OnArenaClick
click LevelPanel/OnArenaClick
panels
)";

std::vector<bool> Shown(const DriverResult& r, size_t from, size_t count) {
  std::vector<bool> out;
  for (size_t i = from; i < from + count; ++i) out.push_back(r.answers.at(i)["active"].get<bool>());
  return out;
}

bool Has(const json& list, const char* name) {
  for (const auto& n : list)
    if (n == name) return true;
  return false;
}

TEST(Arenas, TheChooserIsOneClickFromTheLevelListWithEachArenasLockAndStars) {
  TempDir dir;
  SeedStore(dir, [](platform::SqlitePrefsStore& s) {
    Won(s, 0, 10, {3, 2, 0, 1});  // the yard's tenth level won: the depot opens
    Won(s, 1, 2, {1});
  });
  const std::string script = std::string(kToChooser) + R"(get SceneItem-0/Lock
get SceneItem-1/Lock
get SceneItem-2/Lock
get SceneItem-0/txtStars
get SceneItem-1/txtStars
get SceneItem-2/txtStars
get SceneItem-1/SceneName
click ScenePanel/SceneItem-2
pref LastSelectScene
get ScenePanel/Play
click ScenePanel/SceneItem-1
pref LastSelectScene
click ScenePanel/Play
panels
get LevelPanel/OnArenaClick
get LevelItem-0/imgLock
get LevelItem-2/imgLock
get LevelItem-3/imgLock
get LevelItem-0/Stars/Star-0
get LevelItem-1/Stars/Star-0
)";
  const DriverResult r = RunDriver(script, dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 19u);
  EXPECT_EQ(r.answers[0]["text"], "ARENA: THE YARD");
  EXPECT_TRUE(Has(r.answers[1]["panels"], "ScenePanel"));
  EXPECT_FALSE(Has(r.answers[1]["panels"], "LevelPanel"));
  EXPECT_EQ(Shown(r, 2, 3), (std::vector<bool>{false, false, true}));  // the district waits for the depot's tenth
  EXPECT_EQ(r.answers[5]["text"], "6");  // the yard's 3 + 2 + 0 + 1
  EXPECT_EQ(r.answers[6]["text"], "1");
  EXPECT_EQ(r.answers[7]["text"], "0");
  EXPECT_EQ(r.answers[8]["text"], "THE DEPOT");
  // A locked arena is not chosen.
  EXPECT_TRUE(r.answers[9]["absent"].get<bool>());
  EXPECT_FALSE(r.answers[10]["active"].get<bool>());
  EXPECT_EQ(r.answers[11]["value"], 1);
  // Play leads back to the list, which reads the depot's own progress.
  EXPECT_TRUE(Has(r.answers[12]["panels"], "LevelPanel"));
  EXPECT_FALSE(Has(r.answers[12]["panels"], "ScenePanel"));
  EXPECT_EQ(r.answers[13]["text"], "ARENA: THE DEPOT");
  EXPECT_EQ(Shown(r, 14, 3), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Shown(r, 17, 2), (std::vector<bool>{true, false}));  // the depot's star on its first level only
}

struct LockCase {
  const char* name;
  int yardWon, depotWon;
  bool depotLocked, districtLocked;
};

class ArenaLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(ArenaLockTest, AnArenaOpensOnceTenLevelsOfTheOneBeforeAreWon) {
  const LockCase& c = GetParam();
  TempDir dir;
  SeedStore(dir, [&c](platform::SqlitePrefsStore& s) {
    if (c.yardWon) Won(s, 0, c.yardWon);
    if (c.depotWon) Won(s, 1, c.depotWon);
  });
  const DriverResult r = RunDriver(std::string(kToChooser) + "get SceneItem-1/Lock\nget SceneItem-2/Lock\n", dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 4u);
  EXPECT_EQ(r.answers[2]["active"], c.depotLocked);
  EXPECT_EQ(r.answers[3]["active"], c.districtLocked);
}

INSTANTIATE_TEST_SUITE_P(Rule, ArenaLockTest,
                         ::testing::Values(LockCase{"FreshSave", 0, 0, true, true},
                                           LockCase{"NineWon", 9, 0, true, true},
                                           LockCase{"TenWon", 10, 0, false, true},
                                           LockCase{"DepotNineWon", 30, 9, false, true},
                                           LockCase{"DepotTenWon", 10, 10, false, false},
                                           // Progress in the depot alone opens nothing before it.
                                           LockCase{"DepotWithoutYard", 0, 12, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each arena loads with its own mesh, and its monsters find the player where it starts.
struct PlayCase {
  const char* name;
  int scene;
};

class ArenaPlayTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(ArenaPlayTest, LoadsWithAMeshAndItsMonstersReachThePlayer) {
  const PlayCase& c = GetParam();
  TempDir dir, cache;
  SeedStore(dir, [&c](platform::SqlitePrefsStore& s) { s.SetInt("LastSelectScene", c.scene); });
  // Standing still where it starts, the player is found and hit within a minute.
  std::string script = "frames 1\nscene\nstats\nget EdgeClimbTrigger\nlevel\n";
  for (int i = 0; i < 12; ++i) script += "seconds 5\nkit player\n";
  const std::string cacheDir = cache.Path();
  const DriverResult r = RunDriver(script, dir.Path(), {"--scene", "Map", "--seed", "5"},
                                   [cacheDir] { setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1); });
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 16u);
  EXPECT_EQ(r.answers[0]["scene"], "Map");
  EXPECT_GE(r.answers[1]["nav_builds"].get<int>(), 1);
  EXPECT_EQ(r.answers[2]["exists"], c.scene == 0) << "the yard's edge climb, and only the yard's";
  EXPECT_EQ(r.answers[3]["TotalEnemyNum"], 12);  // the first level's waves, whatever the arena
  float lowest = 100;
  for (size_t i = 4; i < r.answers.size(); ++i) lowest = std::min(lowest, r.answers[i]["hp"].get<float>());
  EXPECT_LT(lowest, 100.f) << "no monster reached the player";
  // The arena's mesh was kept on disk under a name of its own.
  int kept = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(cacheDir, ec))
    if (e.path().extension() == ".bin") ++kept;
  EXPECT_EQ(kept, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, ArenaPlayTest,
                         ::testing::Values(PlayCase{"Yard", 0}, PlayCase{"Depot", 1}, PlayCase{"District", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two arenas' meshes in one cache folder are two files: each is kept by its own arena.
TEST(Arenas, EachArenasMeshIsKeptApart) {
  TempDir cache;
  const std::string cacheDir = cache.Path();
  for (int scene : {0, 1, 2}) {
    TempDir dir;
    SeedStore(dir, [scene](platform::SqlitePrefsStore& s) { s.SetInt("LastSelectScene", scene); });
    const DriverResult r = RunDriver("frames 1\n", dir.Path(), {"--scene", "Map"},
                                     [cacheDir] { setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1); });
    ASSERT_EQ(r.status, 0) << r.stderrText;
  }
  int kept = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(cacheDir, ec))
    if (e.path().extension() == ".bin") ++kept;
  EXPECT_EQ(kept, 3);
}

// A save from before the arenas holds the yard's progress under scene 0 and no chosen scene:
// it opens on the yard with that progress, and its level plays in the yard.
TEST(Arenas, AnOlderSavesProgressStaysInTheYard) {
  TempDir dir;
  SeedStore(dir, [](platform::SqlitePrefsStore& s) {
    Won(s, 0, 3, {2, 1});
    s.SetInt("SelectScene-0-LastSelectLevel", 2);
    s.SetInt("Cash", 500);
  });
  const DriverResult r = RunDriver(R"(frames 1
click CheckInPanel/PanelReturnClick
click CoverPanel/PanelPlayClick
click MainPanel/PanelPlayClick
get LevelPanel/OnArenaClick
get LevelItem-3/imgLock
get LevelItem-4/imgLock
get LevelItem-2/imgSelect
get LevelItem-0/Stars/Star-1
click LevelPanel/PanelPlayClick
until-scene Map 1200
frames 1
get EdgeClimbTrigger
pref SelectScene-0-PlayMaxLevel
)",
                                   dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 7u);
  EXPECT_EQ(r.answers[0]["text"], "ARENA: THE YARD");
  EXPECT_FALSE(r.answers[1]["active"].get<bool>());
  EXPECT_TRUE(r.answers[2]["active"].get<bool>());
  EXPECT_TRUE(r.answers[3]["active"].get<bool>());
  EXPECT_TRUE(r.answers[4]["active"].get<bool>());
  EXPECT_TRUE(r.answers[5]["exists"].get<bool>());  // the yard's level
  EXPECT_EQ(r.answers[6]["value"], 3);
}

// Back from a level of the depot, the list still reads the depot; choosing the yard again
// brings its own list back, opened on the page of its newest level.
TEST(Arenas, SwitchingArenasKeepsEachListApart) {
  TempDir dir;
  SeedStore(dir, [](platform::SqlitePrefsStore& s) {
    Won(s, 0, 12);
    s.SetInt("LastSelectScene", 1);
  });
  const DriverResult r = RunDriver(std::string(kToChooser) + R"(click ScenePanel/SceneItem-0
click ScenePanel/Play
get LevelItem-0/txtLevelName
get LevelItem-2/imgLock
get LevelItem-3/imgLock
click LevelPanel/OnArenaClick
click ScenePanel/SceneItem-1
click ScenePanel/Play
get LevelItem-0/txtLevelName
get LevelItem-0/imgLock
get LevelItem-1/imgLock
pref SelectScene-0-LevelLock-0
pref SelectScene-1-LevelLock-0
)",
                                   dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 10u);
  EXPECT_EQ(r.answers[0]["text"], "ARENA: THE DEPOT");  // the stored choice
  EXPECT_EQ(r.answers[2]["text"], "Lv.11");              // the yard opens on the page of its 13th level
  EXPECT_FALSE(r.answers[3]["active"].get<bool>());
  EXPECT_TRUE(r.answers[4]["active"].get<bool>());
  EXPECT_EQ(r.answers[5]["text"], "Lv.1");  // the depot's own first page
  EXPECT_FALSE(r.answers[6]["active"].get<bool>());
  EXPECT_TRUE(r.answers[7]["active"].get<bool>());
  EXPECT_EQ(r.answers[8]["value"], 0);
  EXPECT_EQ(r.answers[9]["value"], 0);
}

}  // namespace
