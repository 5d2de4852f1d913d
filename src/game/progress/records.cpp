/*
 * Scores won levels, keeps each level's bests and the running totals in the save through
 * DataManager, and reads them back for display. RecordWin is the main path: it counts the win,
 * compares the run with the bests stored for its scene and level, scores it, then reads the saved
 * list of best runs, inserts the run and writes the list back as text. Nothing is cached between
 * calls, so a reader sees what the save holds at that moment. Times and list lines are checked as
 * they are read, because the save may be damaged.
 */
#include "game/progress/records.h"

#include "game/data/catalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/datetime.h"
#include "game/data/achievement_table.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/progress/achievements.h"

namespace game {
namespace {

bool Finite(float v) { return std::isfinite(v); }

// A time the save holds, or 0 for none (absent, damaged or not finite).
float TimeOrNone(float v) { return Finite(v) && v > 0 ? v : 0.f; }

// Accepts a line only if it holds exactly seven integers in range, and leaves run untouched
// otherwise. "900 5 0 2 7 4 61500" gives score 900, level 2, 7 kills, 4 heads and 61.5 seconds; an
// eighth word refuses the line.
bool ReadRun(const std::string& line, BestRun& run) {
  std::istringstream in(line);
  // Wider than the fields they fill, so a number too big for an int is refused by its range
  // instead of being cut by the casts.
  long long score, ticks, scene, level, kills, heads, millis;
  if (!(in >> score >> ticks >> scene >> level >> kills >> heads >> millis)) return false;
  std::string rest;
  if (in >> rest) return false;
  constexpr long long kInt = std::numeric_limits<int32_t>::max();
  auto fits = [](long long v, long long lo, long long hi) { return lo <= v && v <= hi; };
  // A score starts at 1 because RecordWin never saves a run that scored 0.
  if (!fits(score, 1, kInt) || !fits(ticks, 0, engine::kMaxTicks) || !fits(scene, -kInt - 1, kInt) ||
      !fits(level, 0, kInt) || !fits(kills, 0, kInt) || !fits(heads, 0, kInt) || !fits(millis, 0, kInt))
    return false;
  run = {static_cast<int>(score), ticks,
         static_cast<int>(scene), static_cast<int>(level),
         static_cast<int>(kills), static_cast<int>(heads),
         static_cast<float>(millis) / 1000.f};
  return true;
}

}  // namespace

const std::string_view kScoreRule =
    "Score: 100 a kill, 50 a headshot, 10 for every second under five minutes.";

// 12 kills, 3 headshots and 250.4 seconds give 1200 + 150 + (300 - 251) * 10 = 1840: a part second
// rounds up, against the player. The sum is 64-bit and capped, so huge counts cannot wrap.
int RunScore(int kills, int headshots, float seconds) {
  const int64_t saved = Finite(seconds) ? std::clamp<int64_t>(kScoreSeconds - static_cast<int64_t>(std::ceil(seconds)), 0, kScoreSeconds) : 0;
  const int64_t score = int64_t{std::max(kills, 0)} * kScorePerKill + int64_t{std::max(headshots, 0)} * kScorePerHeadshot +
                        saved * kScorePerSecondSaved;
  return static_cast<int>(std::min<int64_t>(score, std::numeric_limits<int32_t>::max()));
}

std::vector<BestRun> ReadBestRuns() {
  std::vector<BestRun> runs;
  std::istringstream in(DataManager::Instance().Get(save::kBestRuns));
  for (std::string line; std::getline(in, line) && runs.size() < kBestRunsKept;) {
    BestRun run;
    if (ReadRun(line, run)) runs.push_back(run);
  }
  // Stable, so equal scores keep their saved order, which RecordWin makes older first.
  std::stable_sort(runs.begin(), runs.end(), [](const BestRun& a, const BestRun& b) { return a.score > b.score; });
  return runs;
}

std::string BestRunsText(const std::vector<BestRun>& runs) {
  std::string text;
  for (const BestRun& r : runs) {
    // The clamp tops out at 2,000,000,000 milliseconds, just under the int limit ReadRun accepts;
    // a longer time would make the saved line unreadable.
    const long long millis = std::llround(std::clamp(static_cast<double>(r.seconds), 0.0, 2.0e6) * 1000.0);
    text += std::to_string(r.score) + ' ' + std::to_string(r.ticks) + ' ' + std::to_string(r.scene) + ' ' +
            std::to_string(r.level) + ' ' + std::to_string(r.kills) + ' ' + std::to_string(r.headshots) + ' ' +
            std::to_string(millis) + '\n';
  }
  return text;
}

RunNews RecordWin(const RunResult& run, int64_t now) {
  DataManager& data = DataManager::Instance();
  // Comes before the early returns, so a win that scores 0 or misses the best runs still counts.
  data.Set(save::kTotalLevelsWon, SaturatingAdd(data.Get(save::kTotalLevelsWon), 1));

  RunNews news;
  const float seconds = Finite(run.seconds) ? std::max(run.seconds, 0.f) : 0.f;
  const float best = TimeOrNone(data.Get(save::kRecordBestTime, run.scene, run.level));
  // 0 means no record in the save, so a zero time is never stored as one. Equalling the best is
  // not news.
  if (seconds > 0 && (best == 0 || seconds < best)) {
    data.Set(save::kRecordBestTime, seconds, run.scene, run.level);
    news.bestTime = true;
  }
  if (run.kills > data.Get(save::kRecordKills, run.scene, run.level)) {
    data.Set(save::kRecordKills, run.kills, run.scene, run.level);
    news.mostKills = true;
  }
  if (run.headshots > data.Get(save::kRecordHeadshots, run.scene, run.level)) {
    data.Set(save::kRecordHeadshots, run.headshots, run.scene, run.level);
    news.mostHeadshots = true;
  }

  news.score = RunScore(run.kills, run.headshots, seconds);
  if (news.score <= 0) return news;
  std::vector<BestRun> runs = ReadBestRuns();
  // After the runs of the same score: an older run keeps its place.
  const auto at = std::find_if(runs.begin(), runs.end(), [&](const BestRun& r) { return r.score < news.score; });
  // Taken before the insert, which invalidates the iterator. With 900, 700, 700 saved, a new 700
  // gets rank 3; with ten runs and none lower, the rank is 10 and the list is left as it was.
  const size_t rank = static_cast<size_t>(at - runs.begin());
  if (rank >= kBestRunsKept) return news;
  runs.insert(at, BestRun{news.score, now, run.scene, run.level, run.kills, run.headshots, seconds});
  // An eleventh run falls off the end. It cannot be the new one, whose rank is below ten.
  if (runs.size() > kBestRunsKept) runs.resize(kBestRunsKept);
  data.Set(save::kBestRuns, BestRunsText(runs));
  news.rank = static_cast<int>(rank);
  return news;
}

void RecordLoss() {
  DataManager& data = DataManager::Instance();
  data.Set(save::kTotalLevelsLost, SaturatingAdd(data.Get(save::kTotalLevelsLost), 1));
}

void AddPlayTime(float seconds) {
  if (!Finite(seconds) || seconds <= 0) return;
  DataManager& data = DataManager::Instance();
  const float before = data.Get(save::kTotalPlaySeconds);
  // A total that is not finite restarts from 0; otherwise it would spoil every later sum.
  data.Set(save::kTotalPlaySeconds, (Finite(before) ? before : 0.f) + seconds);
}

std::vector<LevelRecord> LevelRecords() {
  const DataManager& data = DataManager::Instance();
  std::vector<LevelRecord> out;
  for (const ArenaData& arena : Catalogue::Current().arenas) {
    const int scene = arena.sceneIndex;
    const int last = std::min(data.GetSelectScenePlayMaxLevel(scene), kLevelsLookedAt);
    for (int level = 0; level < last; ++level) {
      LevelRecord r{scene, level, TimeOrNone(data.Get(save::kRecordBestTime, scene, level)),
                    data.Get(save::kRecordKills, scene, level), data.Get(save::kRecordHeadshots, scene, level),
                    std::max(data.Get(save::kLevelStarCount, scene, level), 0)};
      // Stars alone do not list a level.
      if (r.bestTime > 0 || r.kills > 0 || r.headshots > 0) out.push_back(r);
    }
  }
  return out;
}

Totals ReadTotals() {
  const DataManager& data = DataManager::Instance();
  Totals t;
  t.kills = data.Get(save::kTallyKills);
  t.headshots = data.Get(save::kTallyHeadshots);
  t.levelsWon = data.Get(save::kTotalLevelsWon);
  t.levelsLost = data.Get(save::kTotalLevelsLost);
  t.bestStreak = BestStreakKills();
  t.playSeconds = TimeOrNone(data.Get(save::kTotalPlaySeconds));
  return t;
}

}  // namespace game
