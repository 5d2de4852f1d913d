// Driver queries for the achievements and the records, read from the save as the panels read it.
#include <string>

#include "app/commands.h"
#include "app/driver.h"
#include "engine/datetime.h"
#include "game/data/catalogue.h"
#include "game/progress/achievements.h"
#include "game/progress/records.h"

namespace app {
namespace {

// "YYYY-MM-DD HH:MM:SS", local time.
std::string When(int64_t ticks) { return engine::FormatDateTime(ticks).substr(0, 19); }

// achievements: every achievement of the catalogue, in the panel's order.
void Achievements(CommandContext& c) {
  ExpectArgs(c, 0, 0, "achievements");
  Json list = Json::array();
  for (const game::AchievementData& a : game::Catalogue::Current().achievements) {
    const auto at = game::AchievementEarnedAt(a);
    list.push_back(Json{{"id", a.id},
                        {"progress", game::AchievementProgress(a)},
                        {"goal", a.goal},
                        {"earned", at ? Json(When(*at)) : Json(nullptr)}});
  }
  c.answer(Json{{"achievements", list}});
}

// records: the totals, each level's records and the best runs.
void Records(CommandContext& c) {
  ExpectArgs(c, 0, 0, "records");
  const game::Totals t = game::ReadTotals();
  Json totals{{"kills", t.kills},           {"headshots", t.headshots},   {"levelsWon", t.levelsWon},
              {"levelsLost", t.levelsLost}, {"playSeconds", t.playSeconds}, {"bestStreak", t.bestStreak}};
  Json levels = Json::array();
  for (const game::LevelRecord& r : game::LevelRecords())
    levels.push_back(Json{{"scene", r.scene},
                          {"level", r.level},
                          {"bestTime", r.bestTime},
                          {"kills", r.kills},
                          {"headshots", r.headshots},
                          {"stars", r.stars}});
  Json runs = Json::array();
  for (const game::BestRun& r : game::ReadBestRuns())
    runs.push_back(Json{{"score", r.score},
                        {"date", When(r.ticks)},
                        {"scene", r.scene},
                        {"level", r.level},
                        {"kills", r.kills},
                        {"headshots", r.headshots},
                        {"seconds", r.seconds}});
  c.answer(Json{{"records", Json{{"totals", totals}, {"levels", levels}, {"runs", runs}}}});
}

}  // namespace

void RegisterProgressCommands() {
  Commands()["achievements"] = Achievements;
  Commands()["records"] = Records;
}

}  // namespace app
