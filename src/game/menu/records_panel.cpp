/*
 * Fills one table of labels with the player's records, a page at a time. Enabled goes to the first
 * page through PagedPanel::Refresh, which asks PageCount for the limit and calls ShowPage.
 * ShowPage reads the records anew, turns them into rows of text and passes them to Fill, which
 * writes the labels. LevelPages decides how the level records split, and both PageCount and
 * ShowPage use it, so the two agree.
 */
#include "game/menu/records_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/datetime.h"
#include "game/data/achievement_table.h"
#include "game/menu/multy_panel_enum.h"
#include "game/progress/records.h"

namespace game {
namespace {

constexpr int kFixedPages = 2;  // the totals, the best runs

std::string Two(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(s));
  return text;
}

std::string Stars(int n) {
  const int shown = std::clamp(n, 0, 3);
  return shown == 0 ? "-" : std::string(static_cast<size_t>(shown), '*');
}

// The levels with a record, a page's worth each.
std::vector<std::vector<LevelRecord>> LevelPages() {
  std::vector<std::vector<LevelRecord>> pages;
  for (const LevelRecord& r : LevelRecords()) {
    // A page ends when it is full or the arena changes: 12 records of one arena followed by 3 of
    // another give pages of 10, 2 and 3. An arena's records must be adjacent in LevelRecords to
    // share pages. Testing empty() first keeps back() off an empty list.
    if (pages.empty() || pages.back().size() == RecordsPanel::kLevelsPerPage || pages.back().back().scene != r.scene)
      pages.emplace_back();
    pages.back().push_back(r);
  }
  return pages;
}

}  // namespace

std::string DurationText(float seconds) {
  // Fractions are dropped, and zero, negative or non-finite input gives 0:00. 3723.9 becomes 3723:
  // 1 hour, 62 % 60 = 2 minutes and 3 seconds, so 1:02:03.
  const int64_t s = std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  const int64_t h = s / 3600, m = s / 60 % 60, sec = s % 60;
  return h > 0 ? std::to_string(h) + ":" + Two(m) + ":" + Two(sec) : std::to_string(m) + ":" + Two(sec);
}

void RecordsPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Records);
  Refresh(true);
}

// One level page is counted even without records, to carry the hint ShowPage puts there.
int RecordsPanel::PageCount() const { return kFixedPages + std::max<int>(static_cast<int>(LevelPages().size()), 1); }

void RecordsPanel::ShowPage(int page) {
  if (page == 0) {
    const Totals t = ReadTotals();
    // The blank first row takes the table's row of column headings, which the totals do not use.
    Fill("TOTALS",
         {{"", ""},
          {"Kills", std::to_string(t.kills)},
          {"Headshots", std::to_string(t.headshots)},
          {"Levels won", std::to_string(t.levelsWon)},
          {"Levels lost", std::to_string(t.levelsLost)},
          {"Play time", DurationText(t.playSeconds)},
          {"Best streak", std::to_string(t.bestStreak) + (t.bestStreak == 1 ? " kill" : " kills")}},
         false);
    return;
  }
  if (page == 1) {
    std::vector<std::vector<std::string>> rows{{"", "Score", "Date", "Arena", "Level", "Kills / Heads / Time"}};
    int rank = 0;
    // The level is widened to 64 bits before 1 is added, so the largest int cannot overflow.
    for (const BestRun& r : ReadBestRuns())
      rows.push_back({std::to_string(++rank), std::to_string(r.score), engine::FormatDateTime(r.ticks).substr(0, 16),
                      ArenaName(r.scene), std::to_string(static_cast<int64_t>(r.level) + 1),
                      std::to_string(r.kills) + " / " + std::to_string(r.headshots) + " / " + Seconds(r.seconds)});
    if (rank == 0) rows.push_back({"", "", "Win a level to set a run here.", "", "", ""});
    Fill("BEST RUNS", rows, true);
    return;
  }
  const auto pages = LevelPages();
  const size_t i = static_cast<size_t>(page - kFixedPages);
  if (i >= pages.size()) {
    Fill("LEVELS", {{"", "", "", "", "", ""}, {"", "", "Win a level to set its records.", "", "", ""}}, false);
    return;
  }
  std::vector<std::vector<std::string>> rows{{"Level", "Best time", "Kills", "Headshots", "Stars", ""}};
  for (const LevelRecord& r : pages[i])
    rows.push_back({std::to_string(static_cast<int64_t>(r.level) + 1), r.bestTime > 0 ? Seconds(r.bestTime) : "-",
                    std::to_string(r.kills), std::to_string(r.headshots), Stars(r.stars), ""});
  std::string heading = ArenaName(pages[i].front().scene);
  // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
  // the cast to unsigned char.
  for (char& ch : heading) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Fill(heading + " LEVELS", rows, false);
}

void RecordsPanel::Fill(const std::string& heading, const std::vector<std::vector<std::string>>& rows, bool rule) {
  if (txtHeading) txtHeading->text = heading;
  // Walks the labels rather than the rows, so cells left from a fuller page are blanked and rows
  // beyond the table are dropped.
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t c = 0; c < Rows[r].size(); ++c)
      if (engine::TextLabel* cell = Rows[r][c])
        cell->text = r < rows.size() && c < rows[r].size() ? rows[r][c] : std::string();
  if (txtRule) txtRule->text = rule ? std::string(kScoreRule) : std::string();
}

}  // namespace game
