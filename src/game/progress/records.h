#pragma once
// The player's records, kept in the save: totals over every level, the best of each level of
// each arena, and the ten best runs by score. A won level is a run; its score is shown on the
// win screen, and a run that enters the ten best is marked there as a new record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The score of a won level: 100 a kill, 50 a headshot, and 10 for every whole second the level
// took less than five minutes.
inline constexpr int kScorePerKill = 100;
inline constexpr int kScorePerHeadshot = 50;
inline constexpr int kScorePerSecondSaved = 10;
inline constexpr int kScoreSeconds = 300;
inline constexpr size_t kBestRunsKept = 10;
int RunScore(int kills, int headshots, float seconds);
// The rule above in the words the records panel states it in.
extern const std::string_view kScoreRule;

// A won level as the level saw it.
struct RunResult {
  int scene = 0, level = 0;  // indices, from 0
  int kills = 0, headshots = 0;
  float seconds = 0;  // from the level's start to its last kill
};

// One of the best runs.
struct BestRun {
  int score = 0;
  int64_t ticks = 0;  // when it was won, local time
  int scene = 0, level = 0, kills = 0, headshots = 0;
  float seconds = 0;
};

// What a win changed, for the win screen.
struct RunNews {
  int score = 0;
  int rank = -1;  // its place among the best runs from 0; -1 when it did not enter them
  bool bestTime = false, mostKills = false, mostHeadshots = false;  // the level's records it set
  bool NewRecord() const { return rank >= 0; }
};

// Counts a won level (totals, the level's records, the best runs); `now` is the local time.
RunNews RecordWin(const RunResult& run, int64_t now);
void RecordLoss();
// Adds game seconds spent in a level to the total.
void AddPlayTime(float seconds);

// The best runs, best first (equal scores: the older first). Lines of the saved list that cannot
// be read are left out.
std::vector<BestRun> ReadBestRuns();
// The text the best runs are saved as: one run a line, "score ticks scene level kills headshots
// milliseconds".
std::string BestRunsText(const std::vector<BestRun>& runs);

struct LevelRecord {
  int scene = 0, level = 0;
  float bestTime = 0;  // seconds; 0 for none
  int kills = 0, headshots = 0, stars = 0;
};
// Every level of the arenas with a record, arena by arena, levels in order. Levels up to the
// arena's furthest level are looked at (at most kLevelsLookedAt of them).
inline constexpr int kLevelsLookedAt = 1000;
std::vector<LevelRecord> LevelRecords();

struct Totals {
  int kills = 0, headshots = 0, levelsWon = 0, levelsLost = 0, bestStreak = 0;
  float playSeconds = 0;
};
Totals ReadTotals();

}  // namespace game
