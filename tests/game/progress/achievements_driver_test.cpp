// Achievements and records through the headless driver, as a player earns them: by a kill, by
// head hits, by a streak; the toast and its sound; a save from before achievements given what it
// holds; records kept across runs; and a replayed session, which earns in its own folder only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"
#include "support/level_bot.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;
using testsupport::RunDriver;
using testsupport::TempDir;

const std::vector<std::string> kMap = {"--scene", "Map", "--seed", "7"};

// id -> its entry of the `achievements` answer.
std::map<std::string, json> ById(const json& answer) {
  std::map<std::string, json> out;
  for (const json& a : answer.at("achievements")) out[a.at("id")] = a;
  return out;
}

std::vector<std::string> EarnedIds(const json& eventsAnswer) {
  std::vector<std::string> ids;
  for (const json& e : eventsAnswer.at("events"))
    if (e.at("name") == "Achievement") ids.push_back(e.at("params").at("Id"));
  return ids;
}

// The three waves of level 1 ({2, 1}, {2, 2}, {3, 2}) killed as they come, then the win.
constexpr const char* kWinLevelOne =
    "seconds 6\nkit kill 3\nseconds 5.5\nkit kill 4\nseconds 6\nkit kill 5\nseconds 2.05\n";

TEST(AchievementsByPlay, AKillEarnsFirstBloodWithItsToastSoundAndEvent) {
  TempDir dir;
  const auto r = RunDriver(
      "ads interstitial unready\nseconds 6\nachievements\nkit kill 1\n"
      "achievements\nget ToastBox\nget ToastTitle\nsounds\nevents\n"
      "seconds 2.9\nget ToastBox\nseconds 0.2\nget ToastBox\nkit kill 1\nevents\n",
      dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 9u);
  EXPECT_EQ(ById(r.answers[0])["FirstKill"]["earned"], nullptr);
  auto after = ById(r.answers[1]);
  EXPECT_EQ(after["FirstKill"]["progress"], 1);
  EXPECT_EQ(after["Kills100"]["progress"], 1);
  EXPECT_EQ(after["Kills100"]["earned"], nullptr);
  ASSERT_TRUE(after["FirstKill"]["earned"].is_string());

  // Shown over the level, with its sound, for three seconds.
  EXPECT_EQ(r.answers[2]["active"], true);
  EXPECT_EQ(r.answers[3]["text"], "First Blood");
  int chimes = 0;
  for (const json& s : r.answers[4]["effects"]) chimes += s["clip"] == "Achievement" ? 1 : 0;
  EXPECT_EQ(chimes, 1);
  EXPECT_EQ(r.answers[6]["active"], true);
  EXPECT_EQ(r.answers[7]["active"], false);

  // Logged once, with the event time the other events carry; the date is the one stored.
  const json* event = nullptr;
  for (const json& e : r.answers[5]["events"])
    if (e["name"] == "Achievement") event = &e;
  ASSERT_NE(event, nullptr);
  EXPECT_EQ((*event)["params"]["Id"], "FirstKill");
  const std::string time = (*event)["params"]["Time"];
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\dZ)"))) << time;
  EXPECT_EQ(after["FirstKill"]["earned"].get<std::string>() + "Z", time);
  EXPECT_TRUE(EarnedIds(r.answers[8]).empty()) << "the second kill earns nothing new";
}

TEST(AchievementsByPlay, AStreakOfFiveEarnsOnARollAtTheFifthKill) {
  TempDir dir;
  const auto r = RunDriver("seconds 6\nkit kill 3\nseconds 5.5\nkit kill 1\nachievements\nkit kill 1\n"
                           "achievements\npref ZuiDaLianSha\nget ToastTitle\n",
                           dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 4u);
  EXPECT_EQ(ById(r.answers[0])["Streak5"]["progress"], 4);
  EXPECT_EQ(ById(r.answers[0])["Streak5"]["earned"], nullptr);
  EXPECT_EQ(ById(r.answers[1])["Streak5"]["progress"], 5);
  EXPECT_TRUE(ById(r.answers[1])["Streak5"]["earned"].is_string());
  EXPECT_EQ(ById(r.answers[1])["Streak10"]["earned"], nullptr);
  EXPECT_EQ(r.answers[2]["value"], 4);  // the best streak, stored as an index
  EXPECT_EQ(r.answers[3]["text"], "On a Roll");
}

TEST(AchievementsByPlay, TenHeadshotKillsEarnSharpEye) {
  TempDir dir;
  DriverSession d(dir.Path(), kMap);
  d.Do("ads interstitial unready");
  // Played with real shots at the heads until the ninth head kill, then the tenth.
  int heads = 0;
  auto headsReach = [&](int n) {
    return [&d, &heads, n] {
      heads = d.Ask("level")["currHeadNum"].get<int>();
      return heads >= n;
    };
  };
  testsupport::PlayLevelBot(d, true, headsReach(9));
  ASSERT_EQ(heads, 9);
  auto before = ById(d.Ask("achievements"));
  EXPECT_EQ(before["Headshots10"]["earned"], nullptr);
  EXPECT_EQ(before["Headshots10"]["progress"], 9);
  testsupport::PlayLevelBot(d, true, headsReach(10));
  ASSERT_EQ(heads, 10);
  auto now = ById(d.Ask("achievements"));
  EXPECT_TRUE(now["Headshots10"]["earned"].is_string());
  EXPECT_EQ(now["Headshots100"]["earned"], nullptr);
  EXPECT_EQ(d.Ask("pref Tally-Headshots")["value"], 10);
  // Its note comes up after those earned before it, each shown for its three seconds.
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i, d.Do("frames 30")) shown = d.Ask("get ToastTitle")["text"] == "Sharp Eye";
  EXPECT_TRUE(shown);
  EXPECT_EQ(d.Finish(), 0);
}

TEST(OlderSave, IsGivenWhatItHoldsAtItsFirstStartAndOnlyThen) {
  TempDir dir;
  {
    // A save of an older build: a best streak of ten (index 9), every weapon, 30 levels of the
    // harbour and the seven check-ins; none of the achievements' own keys.
    platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
    store.SetInt("ZuiDaLianSha", 9);
    store.SetInt("FirstInitWeapon", 0);
    for (const char* w : {"M1911", "AssaultRifle2", "JTL", "Shotgun12", "SMG9", "Minigun"})
      store.SetInt(std::string("Weapon-") + w + "-Lock", 0);
    store.SetInt("SelectScene-1-PlayMaxLevel", 30);
    store.SetInt("LastQianDaoDay", 7);
  }
  const auto first = RunDriver("frames 1\nachievements\nevents\nget ToastTitle\nrecords\n", dir.Path());
  ASSERT_EQ(first.status, 0) << first.stderrText;
  auto a = ById(first.answers[0]);
  for (const char* id : {"Streak5", "Streak10", "EveryWeaponOwned", "Arena1Level10", "Arena1Level25", "CheckIns7"})
    EXPECT_TRUE(a[id]["earned"].is_string()) << id;
  for (const char* id : {"Streak20", "Arena1Level50", "Arena0Level10", "FirstKill", "EveryWeaponWins"})
    EXPECT_EQ(a[id]["earned"], nullptr) << id;
  EXPECT_EQ(a["Arena1Level50"]["progress"], 30);
  EXPECT_EQ(EarnedIds(first.answers[1]),
            (std::vector<std::string>{"Streak5", "Streak10", "EveryWeaponOwned", "Arena1Level10", "Arena1Level25",
                                      "CheckIns7"}));
  EXPECT_EQ(first.answers[2]["text"], "On a Roll");  // the first of them, the rest after it
  EXPECT_EQ(first.answers[3]["records"]["totals"]["bestStreak"], 10);

  const auto second = RunDriver("frames 1\nachievements\nevents\n", dir.Path());
  ASSERT_EQ(second.status, 0) << second.stderrText;
  EXPECT_TRUE(EarnedIds(second.answers[1]).empty());
  EXPECT_EQ(second.answers[0], first.answers[0]) << "the dates stay those of the first start";
}

TEST(Records, AWinIsRecordedShownAsANewRecordAndKeptAcrossRuns) {
  TempDir dir;
  const std::string win = std::string("ads interstitial unready\n") + kWinLevelOne +
                          "get MissionWinPanel/txtScore\nget NewRecord\nrecords\n";
  const auto first = RunDriver(win, dir.Path(), kMap);
  ASSERT_EQ(first.status, 0) << first.stderrText;
  ASSERT_EQ(first.answers.size(), 3u);
  const json rec = first.answers[2]["records"];
  EXPECT_EQ(first.answers[1]["active"], true);
  ASSERT_EQ(rec["runs"].size(), 1u);
  const json run = rec["runs"][0];
  EXPECT_EQ(first.answers[0]["text"], std::to_string(run["score"].get<int>()));
  EXPECT_EQ(run["kills"], 12);
  EXPECT_EQ(run["scene"], 0);
  EXPECT_EQ(run["level"], 0);
  // The last kill came 14.5 s after the start; 100 a kill and 10 a second under five minutes.
  EXPECT_NEAR(run["seconds"].get<double>(), 14.5, 0.05);
  EXPECT_EQ(run["score"], 12 * 100 + (300 - 15) * 10);
  EXPECT_EQ(rec["totals"]["levelsWon"], 1);
  EXPECT_EQ(rec["totals"]["kills"], 12);
  ASSERT_EQ(rec["levels"].size(), 1u);
  EXPECT_EQ(rec["levels"][0]["kills"], 12);
  EXPECT_NEAR(rec["levels"][0]["bestTime"].get<double>(), 14.5, 0.05);
  EXPECT_GE(rec["levels"][0]["stars"], 1);

  // Another run: the records are there as they were, and the same win again is one more run.
  const auto kept = RunDriver("records\n", dir.Path());
  ASSERT_EQ(kept.status, 0) << kept.stderrText;
  EXPECT_EQ(kept.answers[0]["records"], rec);
  const auto again = RunDriver(win, dir.Path(), kMap);
  ASSERT_EQ(again.status, 0) << again.stderrText;
  const json rec2 = again.answers[2]["records"];
  EXPECT_EQ(rec2["runs"].size(), 2u);
  EXPECT_EQ(rec2["totals"]["levelsWon"], 2);
  EXPECT_EQ(rec2["totals"]["kills"], 24);
  EXPECT_GT(rec2["totals"]["playSeconds"].get<double>(), rec["totals"]["playSeconds"].get<double>());
}

TEST(Records, ALostLevelCountsAsLostAndSetsNoRun) {
  TempDir dir;
  const auto r = RunDriver("ads interstitial unready\nseconds 6\nkit kill 2\nkit lose\nseconds 1\n"
                           "panels\nrecords\n",
                           dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const json rec = r.answers[1]["records"];
  EXPECT_EQ(rec["totals"]["levelsLost"], 1);
  EXPECT_EQ(rec["totals"]["levelsWon"], 0);
  EXPECT_EQ(rec["totals"]["kills"], 2);
  EXPECT_TRUE(rec["runs"].empty());
  EXPECT_TRUE(rec["levels"].empty());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Replay, EarnsInItsOwnFolderAndNeverInThePlayersSave) {
  TempDir player, work;
  // The player's own data folder, where a run without --data-dir keeps its save.
  const std::string folder = player.Path() + "/ravelmoor";
  std::filesystem::create_directories(folder);
  const auto seeded = RunDriver("frames 1\n", folder);
  ASSERT_EQ(seeded.status, 0) << seeded.stderrText;
  const std::string saveBefore = ReadFile(folder + "/prefs.sqlite3");
  const std::string eventsBefore = ReadFile(folder + "/analytics.ndjson");

  // A session whose save earns at its start (a best streak of ten) and that plays a frame.
  const std::string file = work.Path() + "/rec.txt";
  std::ofstream(file) << "session 1\nseed 9\nclock 2026-05-04 09:00:00.0000000\nscene Menu\n"
                         "prefs int ZuiDaLianSha 9\nstart\nframe 0.0166667 2026-05-04 09:00:00.0166667\n";
  const auto r = testsupport::RunGame({"--headless", "--replay", file}, work.Path() + "/err.txt",
                                      [&] { setenv("XDG_DATA_HOME", player.Path().c_str(), 1); });
  ASSERT_EQ(r.status, 0) << ReadFile(work.Path() + "/err.txt");
  EXPECT_EQ(r.answers[0]["replay"], "played");

  EXPECT_EQ(ReadFile(folder + "/prefs.sqlite3"), saveBefore);
  EXPECT_EQ(ReadFile(folder + "/analytics.ndjson"), eventsBefore);
  const auto after = RunDriver("achievements\nrecords\n", folder);
  ASSERT_EQ(after.status, 0) << after.stderrText;
  for (const json& a : after.answers[0]["achievements"]) EXPECT_EQ(a["earned"], nullptr) << a["id"];
  EXPECT_EQ(after.answers[1]["records"]["totals"]["bestStreak"], 0);
}

}  // namespace
