// The sounds of play, as the recording back end hears them: every action of the player's
// weapons, steps and grenades, and the monsters' hits and blows, heard from where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

const std::vector<std::string> kMap = {"--scene", "Map", "--seed", "7"};
const char* const kWeapons[] = {"M1911", "AssaultRifle2", "JTL", "Shotgun12", "SMG9", "Minigun"};

std::vector<std::string> Clips(const json& sounds) {
  std::vector<std::string> out;
  for (const auto& e : sounds.at("effects")) out.push_back(e.at("clip"));
  return out;
}

// Plays a script in a fresh data folder. A fixed seed and frame delta make a second run of the
// same lines take the same course, so one run finds where things are and the next acts there.
std::vector<json> Play(const std::string& script) {
  TempDir dir;
  auto r = RunDriver(script, dir.Path(), kMap);
  EXPECT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  return r.answers;
}

std::string AimAt(double x, double y, double z) {
  return "kit aim " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
}

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

TEST(LevelSounds, EveryWeaponActionPlaysItsOwnClipAtThePlayer) {
  TempDir dir;
  // The first switch raises the pistol; a shot, then R, for each weapon in turn (the set's fire
  // interval of the slowest gun is over by the next shot).
  std::string script = "ads interstitial unready\nframes 30\nsounds\n";
  for (int i = 0; i < 6; ++i)
    script += "kit weapon " + std::to_string(i) + "\nseconds 1.5\nsounds\nkit shoot\nsounds\nkey R\nsounds\n";
  script += "key G\nsounds\nseconds 1.1\nsounds\n";
  script += Repeat("key W\n", 60) + "sounds\n";
  auto r = RunDriver(script, dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers.back().dump());
  ASSERT_EQ(r.answers.size(), 1u + 6 * 3 + 3);
  for (int i = 0; i < 6; ++i) {
    const std::string w = kWeapons[i];
    const json* a = &r.answers[1 + i * 3];
    EXPECT_EQ(Clips(a[0]), std::vector<std::string>{}) << w << ": the switch is silent";
    ASSERT_EQ(Clips(a[1]), std::vector<std::string>{w + "_Shot"});
    EXPECT_EQ(Clips(a[2]), std::vector<std::string>{w + "_Reload"});
    // The player's own sounds are not placed in the world.
    EXPECT_FALSE(a[1]["effects"][0].contains("pan")) << w;
  }
  const json& thrown = r.answers[19];
  const json& blast = r.answers[20];
  EXPECT_EQ(Clips(thrown), std::vector<std::string>{"GrenadeThrow"});
  ASSERT_EQ(Clips(blast), std::vector<std::string>{"GrenadeBlast"});
  // Thrown along the view as far as it goes (15 m), so the blast is faded by its distance
  // and heard straight ahead.
  EXPECT_EQ(blast["effects"][0]["from"], "GrenadeBlast");
  EXPECT_NEAR(blast["effects"][0]["gain"].get<double>(), 3.0 / 15.0, 0.02);
  EXPECT_NEAR(blast["effects"][0]["pan"].get<double>(), 0.0, 0.01);
  // 60 frames of walking cover 4 m: two steps, in turn.
  EXPECT_EQ(Clips(r.answers[21]), (std::vector<std::string>{"Footstep0", "Footstep1"}));
}

TEST(LevelSounds, AnEmptyGunClicksAtMostAtItsFireRate) {
  TempDir dir;
  // 8 rounds and 32 in reserve: 40 shots and four reloads empty the pistol; then the held
  // trigger, frame after frame, clicks.
  std::string script = "ads interstitial unready\nframes 30\n" + Repeat("kit shoot\nseconds 0.35\n", 52) + "sounds\n";
  script += Repeat("kit shoot\nframes 1\n", 30) + "sounds\n";
  auto r = RunDriver(script, dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 2u);
  int shots = 0, reloads = 0;
  for (const auto& c : Clips(r.answers[0])) {
    shots += c == "M1911_Shot";
    reloads += c == "M1911_Reload";
  }
  EXPECT_EQ(shots, 40);
  EXPECT_EQ(reloads, 4);
  // Half a second of one press a frame: at most a click a quarter second.
  int clicks = 0;
  for (const auto& c : Clips(r.answers[1])) clicks += c == "EmptyClick";
  EXPECT_GE(clicks, 1);
  EXPECT_LE(clicks, 2);
}

// Monsters that reach the player strike, each blow heard from the monster on its side of the
// view; then a second run of the same course aims at one and shoots it.
TEST(LevelSounds, MonstersAreHeardFromWhereTheyStand) {
  const std::string approach = "ads interstitial unready\nseconds 27\nkit player\nkit enemies\nsounds\n";
  const std::vector<json> first = Play(approach);
  ASSERT_EQ(first.size(), 3u);
  const json& player = first[0];
  const json& enemies = first[1]["enemies"];
  ASSERT_FALSE(enemies.empty());
  const double yaw = player["yaw"].get<double>() * M_PI / 180.0;
  const double rx = std::cos(yaw), rz = -std::sin(yaw);  // the view's right, flat
  int blows = 0, hurts = 0;
  for (const auto& e : first[2]["effects"]) {
    if (e["clip"] == "PlayerHurt") ++hurts;
    if (e["clip"] != "MonsterAttack") continue;
    ++blows;
    ASSERT_TRUE(e.contains("from"));
    for (const auto& m : enemies)
      if (m["name"] == e["from"]) {
        const double dx = m["position"][0].get<double>() - player["position"][0].get<double>();
        const double dz = m["position"][2].get<double>() - player["position"][2].get<double>();
        const double side = dx * rx + dz * rz;
        if (std::abs(side) > 0.3) {
          EXPECT_GT(e["pan"].get<double>() * side, 0) << e.dump() << " " << m.dump();
        }
      }
  }
  EXPECT_GT(blows, 0) << first[2].dump();
  EXPECT_EQ(hurts, blows);

  const json& enemy = enemies[0];
  const auto p = enemy["position"];
  const std::vector<json> second = Play(approach + AimAt(p[0], p[1].get<double>() + 1.0, p[2]) + "sounds\nkit shoot\nsounds\n");
  ASSERT_EQ(second.size(), 5u);
  const json& shot = second[4]["effects"];
  ASSERT_EQ(Clips(second[4]), (std::vector<std::string>{"M1911_Shot", "MonsterHit"})) << shot.dump();
  EXPECT_EQ(shot[1]["from"], enemy["name"]);
  EXPECT_NEAR(shot[1]["pan"].get<double>(), 0.0, 0.05);  // straight ahead, where the shot went
  EXPECT_EQ(shot[1]["gain"], 1.0);                        // in reach, within full loudness
}

// A monster killed near the player leaves ammunition; walking onto it picks it up with a sound.
TEST(LevelSounds, AmmunitionPickedUpIsHeard) {
  const std::string approach = "ads interstitial unready\nseconds 27\nkit kill 1\nframes 1\nkit player\nkit drops\n";
  const std::vector<json> first = Play(approach);
  ASSERT_EQ(first.size(), 2u);
  const json& player = first[0];
  ASSERT_EQ(first[1]["drops"].size(), 1u) << first[1].dump();
  const auto at = first[1]["drops"][0]["position"];
  const double dx = at[0].get<double>() - player["position"][0].get<double>();
  const double dz = at[2].get<double>() - player["position"][2].get<double>();
  // Facing the drop at eye height, then walking onto it (4 m a second).
  const int steps = int(std::ceil(std::sqrt(dx * dx + dz * dz) / (4.0 / 60.0))) + 2;
  const std::string aim = AimAt(at[0], player["position"][1].get<double>() + 1.6, at[2]);
  const std::vector<json> second = Play(approach + aim + "sounds\n" + Repeat("key W\n", steps) + "kit drops\nsounds\n");
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[3]["drops"], json::array()) << "not picked up";
  const auto heard = Clips(second[4]);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "Pickup"), 1) << second[4].dump();
}

TEST(LevelSounds, TheSoundSettingMutesThePlayersAndTheMonstersSounds) {
  TempDir dir;
  {
    platform::SqlitePrefsStore store(dir.Path() + "/prefs.sqlite3", [](const std::string& e) { FAIL() << e; });
    store.SetInt("AudioMute", 1);
  }
  auto r = RunDriver("ads interstitial unready\nframes 30\nkit shoot\nkey G\nseconds 27\nsounds\n", dir.Path(), kMap);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  std::vector<std::string> heard;
  for (const auto& e : r.answers.at(0)["effects"]) {
    heard.push_back(e["clip"]);
    EXPECT_TRUE(e["muted"].get<bool>()) << e.dump();
  }
  for (const char* c : {"M1911_Shot", "GrenadeThrow", "GrenadeBlast", "MonsterAttack", "PlayerHurt"})
    EXPECT_NE(std::find(heard.begin(), heard.end(), c), heard.end()) << c;
}

}  // namespace
