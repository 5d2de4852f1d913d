/*
 * Reports deaths to the level manager through MonsterDie and checks what follows: totals,
 * payments, streaks, the delayed win screen, unlocked levels, and also where the player is placed
 * at the start. LevelTest runs on the shared test platform, while JournalLevelTest builds its own
 * engine over a preference store that logs writes, so the number and order of saves can be checked
 * as well as the final value. Both build the same rig. Waves and spawn points must be set before
 * StartLevel; stored progress is set after it, so that start-up cannot disturb it.
 */
#include "game/level/level_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/ad_simulator.h"
#include "platform/address_openers.h"
#include "platform/analytics_sink.h"
#include "platform/clocks.h"
#include "platform/recording_audio.h"

namespace {

using leveltest::LevelTest;
using leveltest::Mesh;
using leveltest::RigOptions;

// ---- enemy total ----

struct TotalCase {
  std::vector<std::vector<int32_t>> waves;
  int32_t total;
  const char* counter;
};

class EnemyTotalTest : public LevelTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(EnemyTotalTest, TotalIsTheSumOfEveryWaveCount) {
  RigOptions opt;
  opt.waves = GetParam().waves;
  StartLevel(opt);
  // The first frame has already run, so the counter text can be checked along with the numbers.
  EXPECT_EQ(rig.level->TotalEnemyNum, GetParam().total);
  EXPECT_EQ(rig.level->DeadEnemyNum, 0);
  EXPECT_EQ(rig.level->currHeadNum, 0);
  EXPECT_EQ(rig.state->KillText->text, GetParam().counter);
}

// The first case adds 3 + 2 + 4 + 1 + 1 + 1 = 12. No waves at all and waves without enemies must
// both give 0.
INSTANTIATE_TEST_SUITE_P(Waves, EnemyTotalTest,
                         ::testing::Values(TotalCase{{{3, 2}, {4}, {1, 1, 1}}, 12, "0 / 12"},
                                           TotalCase{{}, 0, "0 / 0"},
                                           TotalCase{{{}, {0, 0}}, 0, "0 / 0"}));

// ---- payments and streaks, over a store that remembers every write ----

class JournalPrefs : public engine::PrefsStore {
 public:
  // Holds writes in call order, including those a test makes itself, so tests clear it just before
  // the action they measure.
  std::vector<std::pair<std::string, Value>> writes;

  int32_t GetInt(const std::string& key, int32_t def) override { return Get<int32_t>(key, def); }
  float GetFloat(const std::string& key, float def) override { return Get<float>(key, def); }
  std::string GetString(const std::string& key, const std::string& def) override { return Get<std::string>(key, def); }
  void SetInt(const std::string& key, int32_t v) override { Set(key, Kind::Int, v); }
  void SetFloat(const std::string& key, float v) override { Set(key, Kind::Float, v); }
  void SetString(const std::string& key, const std::string& v) override { Set(key, Kind::Text, v); }
  bool HasKey(const std::string& key) override { return values_.count(key) > 0; }
  // Empties the stored values but leaves the journal as it was.
  void DeleteAll() override { values_.clear(); }
  std::optional<Entry> Find(const std::string& key) override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<Entry> All() override {
    std::vector<Entry> out;
    for (auto& [k, e] : values_) out.push_back(e);
    return out;
  }
  // std::get throws if the key was ever written as another type, so a wrongly typed save fails the
  // test.
  std::vector<int32_t> IntWrites(const std::string& key) const {
    std::vector<int32_t> out;
    for (auto& [k, v] : writes)
      if (k == key) out.push_back(std::get<int32_t>(v));
    return out;
  }

 private:
  // No conversion between types: a key stored as a float and read as an int gives the default,
  // just like a missing key.
  template <class T>
  T Get(const std::string& key, T def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<T>(&it->second.value)) return *v;
    return def;
  }
  // A write is logged even when the value does not change, which is how StreakTest notices a
  // needless save. The journal must take its copy first, since the next statement moves the value
  // away.
  void Set(const std::string& key, Kind kind, Value v) {
    writes.emplace_back(key, v);
    values_[key] = Entry{key, kind, std::move(v)};
  }
  std::map<std::string, Entry> values_;
};

// The engine is handed plain pointers to the members declared here, so they must outlive it.
class JournalLevelTest : public ::testing::Test {
 protected:
  JournalLevelTest() : clock_(testsupport::LocalTicks(2024, 1, 1, 12)), analytics_("", nullptr) {
    engine::Platform p;
    p.prefs = &prefs_;
    p.clock = &clock_;
    p.analytics = &analytics_;
    p.ads = &ads_;
    p.opener = &opener_;
    p.audio = &audio_;
    engine_ = std::make_unique<engine::Engine>(p);
  }
  // Tears the engine down while the services and the rig still exist, without leaning on the order
  // of the members.
  ~JournalLevelTest() override { engine_.reset(); }

  // Runs one frame, then forgets the writes and sounds of start-up, so tests see only what their
  // own kills cause.
  void StartLevel(RigOptions opt = {}) {
    engine_->RegisterScene("Level", [this, opt](engine::Scene& s) { leveltest::BuildRig(s, rig, opt); });
    engine_->StartScene("Level");
    engine_->Tick(1.f / 60);
    prefs_.writes.clear();
    audio_.TakeOneShots();
  }
  // Sets the game time in seconds without running a frame, so the gap between two kills is exact
  // and nothing else happens in between.
  void KillAt(double t) {
    engine_->Time().time = t;
    rig.level->MonsterDie(false);
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (auto& s : audio_.TakeOneShots()) out.push_back(s.clip);
    return out;
  }

  JournalPrefs prefs_;
  platform::SimulatedClock clock_;
  platform::AnalyticsSink analytics_;
  platform::AdSimulator ads_;
  platform::RecordingOpener opener_;
  platform::RecordingAudio audio_;
  std::unique_ptr<engine::Engine> engine_;
  leveltest::Rig rig;
};

TEST_F(JournalLevelTest, KillPaysOnceAndHeadshotPaysTwiceInOrder) {
  RigOptions opt;
  // Ten enemies keep the level open; after the last kill further deaths would pay nothing.
  opt.waves = {{10}};
  StartLevel(opt);
  prefs_.SetInt("Cash", 2000);
  prefs_.writes.clear();

  rig.level->MonsterDie(false);
  EXPECT_EQ(prefs_.IntWrites("Cash"), (std::vector<int32_t>{2100}));
  EXPECT_EQ(rig.state->CoinsText->text, "2100");
  EXPECT_EQ(rig.info->txtAddCoin->text, "+100 Coin");
  EXPECT_EQ(rig.level->currHeadNum, 0);

  // Only the cash goes back to 2000. The kill count carries on, which is why the checks below
  // expect 2 dead.
  prefs_.SetInt("Cash", 2000);
  prefs_.writes.clear();
  rig.level->MonsterDie(true);
  // 100 for the kill, then 50 for the head: two payments, two tips, the headshot sound.
  EXPECT_EQ(prefs_.IntWrites("Cash"), (std::vector<int32_t>{2100, 2150}));
  EXPECT_EQ(rig.state->CoinsText->text, "2150");
  // The label holds the latest tip only, so +50 has replaced the +100 of the same kill.
  EXPECT_EQ(rig.info->txtAddCoin->text, "+50 Coin");
  EXPECT_EQ(rig.level->currHeadNum, 1);
  EXPECT_EQ(rig.state->HeadShotsText->text, "1");
  EXPECT_EQ(rig.level->DeadEnemyNum, 2);
  EXPECT_EQ(rig.state->KillText->text, "2 / 10");
  // Searched rather than compared as a whole, because two kills at the same game time can also
  // play a streak sound.
  const auto sounds = Sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "BaoTou"), sounds.end());
}

TEST_F(JournalLevelTest, CashNearTheTopDoesNotWrapToNothing) {
  StartLevel();
  // Only 10 below the int32 limit, so a payment of 100 does not fit and the balance must stop at
  // the limit.
  prefs_.SetInt("Cash", std::numeric_limits<int32_t>::max() - 10);
  rig.level->AddCoin(100);
  EXPECT_EQ(game::DataManager::Instance().Cash(), std::numeric_limits<int32_t>::max());
}

struct StreakCase {
  int initialBest;  // -1: never stored
  // The values expected to be saved as the best streak, in order.
  std::vector<int32_t> bestWrites;
};

class StreakTest : public JournalLevelTest, public ::testing::WithParamInterface<StreakCase> {};

// The gap is measured from the previous kill, not from the start of the streak: the kill at 22 is
// 12 s after the first but 7 s after the second, so it still counts. The kill that breaks a streak
// does not begin the next one.
TEST_P(StreakTest, KillsCloserThanTheGapExtendTheStreakAndAnEqualGapBreaksIt) {
  RigOptions opt;
  opt.waves = {{10}};
  StartLevel(opt);
  // With -1 the key stays absent, which covers a player who has no record yet.
  if (GetParam().initialBest >= 0) prefs_.SetInt("ZuiDaLianSha", GetParam().initialBest);
  prefs_.writes.clear();

  struct Step {
    double t;
    int index;
    std::vector<std::string> sounds;
  };
  const Step steps[] = {
      {10, 0, {}},             // first kill of a streak: silent
      {15, 1, {"LianSha1"}},   // 5 s later
      {22, 2, {"LianSha2"}},   // 7 s later
      {30, -1, {}},            // exactly 8 s: broken, no new streak
      {31, 0, {}},             // starts again
  };
  for (const Step& s : steps) {
    KillAt(s.t);
    EXPECT_EQ(rig.level->StreakIndex(), s.index) << "kill at " << s.t;
    // Sounds() drains the recording, so each step is compared with its own clips only.
    EXPECT_EQ(Sounds(), s.sounds) << "kill at " << s.t;
  }
  EXPECT_EQ(prefs_.IntWrites("ZuiDaLianSha"), GetParam().bestWrites);
  // The streak index peaks at 2 in each case, so the best ends at 2 unless a higher one was
  // stored: 1 becomes 2, 5 stays 5.
  EXPECT_EQ(game::DataManager::Instance().ZuiDaLianSha(), std::max(GetParam().initialBest, 2));
}

// An absent best and a best of 0 give the same saves, so the index 0 of a first kill is not
// written. With 1 stored, index 1 only equals it and index 2 is the single save.
INSTANTIATE_TEST_SUITE_P(StoredBest, StreakTest,
                         ::testing::Values(StreakCase{-1, {1, 2}}, StreakCase{0, {1, 2}}, StreakCase{1, {2}},
                                           StreakCase{2, {}},  // equalled, not beaten: not rewritten
                                           StreakCase{5, {}}));

// ---- completion ----

TEST_F(LevelTest, LastKillCompletesAfterTwoSecondsOnceAndLaterReportsCountNothing) {
  RigOptions opt;
  opt.waves = {{1, 1}};
  platform_.Ads().SetDefaultReadiness(false);  // no interstitial: the screen opens at once
  StartLevel(opt);
  data().SetCash(2000);
  // Drops the events of start-up so the counts at the end cover this test alone.
  EventNames();

  rig.level->MonsterDie(false);
  EXPECT_FALSE(rig.level->GameOvering());
  rig.level->MonsterDie(false);  // the last one still pays and counts
  EXPECT_TRUE(rig.level->GameOvering());
  EXPECT_EQ(data().Cash(), 2200);
  EXPECT_EQ(rig.state->KillText->text, "2 / 2");

  rig.level->MonsterDie(false);  // during the delay
  EXPECT_EQ(data().Cash(), 2200);
  EXPECT_EQ(rig.level->DeadEnemyNum, 2);

  // 1.9 s and then 0.15 s more put the two checks on either side of the two-second delay.
  platform_.RunFor(1.9);
  EXPECT_FALSE(Shown(rig.win));
  EXPECT_TRUE(rig.touch->ActiveSelf());
  platform_.RunFor(0.15);
  EXPECT_TRUE(Shown(rig.win));
  EXPECT_FALSE(rig.touch->ActiveSelf());

  rig.level->MonsterDie(false);  // after completion
  // Longer than the delay, so a second completion would have shown up as a second event in the
  // counts below.
  platform_.RunFor(5);
  EXPECT_EQ(data().Cash(), 2200);
  EXPECT_EQ(rig.level->DeadEnemyNum, 2);
  const auto events = EventNames();
  // Recorded once even though no ad was ready, so the event marks the attempt and not an ad on
  // screen.
  EXPECT_EQ(std::count(events.begin(), events.end(), "TanChuGuangGao"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "OpenPanel"), 1);
}

TEST_F(LevelTest, WinScreenWaitsForTheInterstitialToClose) {
  StartLevel();  // one enemy; the simulated ad is ready and stays up 0.5 s
  platform_.Frames(2);
  rig.level->MonsterDie(false);
  // Just past the delay, while the half-second ad is still up: the touch layer is already hidden
  // but the win screen is not yet open. Another 0.6 s outlasts the ad.
  platform_.RunFor(2.05);
  EXPECT_FALSE(rig.touch->ActiveSelf());
  EXPECT_FALSE(Shown(rig.win));
  EXPECT_TRUE(platform_.Ads().Current().has_value());
  platform_.RunFor(0.6);
  EXPECT_TRUE(Shown(rig.win));
}

TEST_F(LevelTest, LevelWithNoEnemiesNeverCompletesThroughDeaths) {
  RigOptions opt;
  opt.waves = {};
  StartLevel(opt);
  rig.level->MonsterDie(false);
  // One death against a total of 0 is still counted, but passing the total this way must not end
  // the level.
  EXPECT_EQ(rig.level->DeadEnemyNum, 1);
  platform_.RunFor(4);
  EXPECT_FALSE(rig.level->GameOvering());
  EXPECT_FALSE(Shown(rig.win));
}

struct UnlockCase {
  int scene, level, furthest;
  int furthestAfter;
};

class UnlockTest : public LevelTest, public ::testing::WithParamInterface<UnlockCase> {};

// The selection is stored after the scene has started, so completion has to read it at that moment
// and not from a value kept since start-up.
TEST_P(UnlockTest, CompletionUnlocksTheNextLevelAndRaisesTheFurthestOnlyWhenPassed) {
  const UnlockCase& c = GetParam();
  platform_.Ads().SetDefaultReadiness(false);
  StartLevel();
  data().SetLastSelectScene(c.scene);
  data().SetLastSelectSceneLastSelectLevel(c.level);
  data().SetSelectScenePlayMaxLevel(c.scene, c.furthest);
  data().SetCash(500);
  rig.level->MonsterDie(false);
  platform_.RunFor(2.1);
  // ASSERT, because the checks below mean nothing if the level did not complete.
  ASSERT_TRUE(Shown(rig.win));
  // The next level is open even when the player is replaying one behind the furthest.
  EXPECT_FALSE(data().GetLastSelectSceneLevelLockState(c.level + 1));
  EXPECT_EQ(data().GetSelectScenePlayMaxLevel(c.scene), c.furthestAfter);
  EXPECT_EQ(data().LastSelectSceneLastSelectLevel(), c.level);  // the win screen moves it, not completion
  EXPECT_EQ(data().Cash(), 600);                                // only the kill paid
  // Other scenes keep their progress.
  EXPECT_TRUE(platform_.Prefs().Find("SelectScene-" + std::to_string(1 - c.scene) + "-PlayMaxLevel") == std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Progress, UnlockTest,
                         ::testing::Values(UnlockCase{1, 4, 7, 7},  // behind the furthest: left alone
                                           UnlockCase{1, 7, 7, 8},  // at the furthest: raised
                                           UnlockCase{0, 0, 0, 1}));

// ---- placing the player ----

struct PlaceCase {
  Mesh mesh;
  bool onMesh;  // placed on the mesh near the point; else exactly on the point
};

class PlacementTest : public LevelTest, public ::testing::WithParamInterface<PlaceCase> {};

// The point is turned on all three axes, so a pitch or roll left in place would show: (30, 45, 10)
// must become (0, 45, 0).
TEST_P(PlacementTest, PlayerAndFriendsStartTogetherWithPitchAndRollCleared) {
  RigOptions opt;
  opt.mesh = GetParam().mesh;
  opt.points = {{3, 0.4f, -4}};
  opt.pointEuler = {30, 45, 10};
  opt.friends = 2;
  opt.friendEuler = {0, 90, 5};
  StartLevel(opt, 0);  // placement happens when the manager is created

  const glm::vec3 p = rig.player->local.position;
  if (GetParam().onMesh) {
    EXPECT_NEAR(p.y, 0.0f, 0.3f);  // on the floor's surface, not at the point's height
    // The mesh may shift the player sideways, so x and z are allowed 2.5 units from the point,
    // plus a little for float rounding.
    EXPECT_LE(std::abs(p.x - 3), 2.5f + 1e-3f);
    EXPECT_LE(std::abs(p.z + 4), 2.5f + 1e-3f);
  } else {
    EXPECT_EQ(p, glm::vec3(3, 0.4f, -4));
  }
  for (auto* f : rig.friends) {
    EXPECT_EQ(f->local.position, p);
    // Their rotation differs from the point's, so one copied from the point or the player would be
    // caught.
    EXPECT_EQ(f->local.euler, glm::vec3(0, 90, 5));  // friends keep their rotation
  }
  EXPECT_FLOAT_EQ(rig.player->local.euler.x, 0);
  EXPECT_FLOAT_EQ(rig.player->local.euler.y, 45);
  EXPECT_FLOAT_EQ(rig.player->local.euler.z, 0);
}

INSTANTIATE_TEST_SUITE_P(Mesh, PlacementTest,
                         ::testing::Values(PlaceCase{Mesh::kNear, true}, PlaceCase{Mesh::kFar, false},
                                           PlaceCase{Mesh::kNone, false}));

// Each seed starts a new scene, and the loop ends once all three points have turned up. The seeds
// are fixed, so the outcome is the same on each run.
TEST_F(LevelTest, SpawnPointIsPickedAtRandomAmongAll) {
  std::set<int> picked;
  for (uint64_t seed = 1; seed <= 40 && picked.size() < 3; ++seed) {
    // Must come before StartLevel, because the point is picked while the scene starts.
    engine().Rng().Seed(seed);
    RigOptions opt;
    opt.points = {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}};
    StartLevel(opt, 0);
    // The points differ only in x, so the rounded x tells which was picked.
    picked.insert(static_cast<int>(std::lround(rig.player->local.position.x)));
  }
  EXPECT_EQ(picked, (std::set<int>{-10, 0, 10}));
}

TEST_F(LevelTest, NoSpawnPointLeavesThePlayerAndSaysSo) {
  RigOptions opt;
  opt.points = {};
  StartLevel(opt, 0);
  // The origin is where the rig created the player, so this shows the player was not moved.
  EXPECT_EQ(rig.player->local.position, glm::vec3(0));
  EXPECT_FALSE(platform_.TakeLog(engine::LogLevel::Error).empty());
}

TEST_F(LevelTest, ReloadMakesAFreshManager) {
  RigOptions opt;
  opt.waves = {{3}};
  StartLevel(opt);
  // Gives the first manager one death and a running streak, so the 0 and -1 checked at the end
  // cannot be left over from it.
  rig.level->MonsterDie(false);
  // A handle instead of a plain pointer, so the test can still ask whether the old manager is
  // alive after the reload.
  const engine::Ref<game::LevelManager> first = game::LevelManager::Instance;
  ASSERT_EQ(first.get(), rig.level);
  engine().ReloadActiveScene();
  platform_.Frames(2);
  // ASSERT, because the checks below go through this handle.
  ASSERT_TRUE(game::LevelManager::Instance.alive());
  EXPECT_FALSE(first.alive());
  EXPECT_EQ(game::LevelManager::Instance->DeadEnemyNum, 0);
  EXPECT_EQ(game::LevelManager::Instance->StreakIndex(), -1);
}

}  // namespace
