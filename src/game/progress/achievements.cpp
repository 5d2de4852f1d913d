/*
 * Works out progress from the save and earns an achievement when progress reaches its goal.
 * AddToTally and RaiseTally store the kept counts and then check that tally themselves. The other
 * tallies are computed from other records on demand, so whoever changes those records has to call
 * CheckAchievements afterwards. The stored date marks an achievement as earned and keeps later
 * checks from earning it again.
 */
#include "game/progress/achievements.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/services/manager_analytics.h"

namespace game {
namespace {

// Built on first use, so it is ready whichever of connecting or earning comes first.
engine::Signal<const AchievementData&>& Earned() {
  static engine::Signal<const AchievementData&> signal;
  return signal;
}

// The save key a kept count lives under; null for progress read from elsewhere.
const save::Key<save::Int>* KeptCount(Tally t) {
  switch (t) {
    case Tally::Kills: return &save::kTallyKills;
    case Tally::Headshots: return &save::kTallyHeadshots;
    case Tally::FlawlessWins: return &save::kTallyFlawlessWins;
    case Tally::Bosses: return &save::kTallyBosses;
    case Tally::Spins: return &save::kTallySpins;
    case Tally::GrenadeKills: return &save::kTallyGrenadeKills;
    default: return nullptr;
  }
}

template <class Pred>
int CountWeapons(Pred pred) {
  int n = 0;
  for (const WeaponData& w : Catalogue::Current().weapons) n += pred(w) ? 1 : 0;
  return n;
}

void Earn(const AchievementData& a) {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine there is no clock to date it by; nothing is stored, so a later check can
  // still earn it.
  if (!e) return;
  const int64_t now = e->Clock().NowLocalTicks();
  // Stored before the notice goes out, so a listener that runs the checks again finds this one
  // already earned.
  DataManager::Instance().Set(save::kAchievementEarned, now, a.id);
  ManagerAnalytics::Instance().LogEvent(
      "Achievement", engine::EventParams{{"Id", a.id}, {"Time", ManagerAnalytics::EventTime(now)}});
  Earned().Invoke(a);
}

void CheckOne(const AchievementData& a) {
  if (!AchievementEarnedAt(a) && AchievementProgress(a) >= a.goal) Earn(a);
}

}  // namespace

int AchievementProgress(const AchievementData& a) {
  const DataManager& data = DataManager::Instance();
  if (const auto* key = KeptCount(a.tally)) return data.Get(*key);
  switch (a.tally) {
    case Tally::Streak: return BestStreakKills();
    case Tally::WeaponsWonWith:
      return CountWeapons([&](const WeaponData& w) { return data.Get(save::kWonWith, w.name); });
    case Tally::WeaponsOwned:
      return CountWeapons([&](const WeaponData& w) { return !data.GetWeaponLockState(w.name); });
    // A negative stored level counts as no progress.
    case Tally::ArenaLevel: return std::max(data.GetSelectScenePlayMaxLevel(a.arena), 0);
    case Tally::CheckIns: return data.LastQianDaoDay();
    default: return 0;
  }
}

int BestStreakKills() {
  const DataManager& data = DataManager::Instance();
  const int best = data.ZuiDaLianSha();
  // A stored 1 means two kills. A stored 0 is ambiguous, so the kill count decides: 12 kills give
  // a best streak of 1, no kills give 0.
  if (best > 0) return SaturatingAdd(best, 1);
  return data.Get(save::kTallyKills) > 0 ? 1 : 0;
}

std::optional<int64_t> AchievementEarnedAt(const AchievementData& a) {
  const int64_t at = DataManager::Instance().Get(save::kAchievementEarned, a.id);
  if (at <= save::Never(0)) return std::nullopt;
  return at;
}

void AddToTally(Tally t, int amount) {
  const auto* key = KeptCount(t);
  // Tallies without a kept count are ignored, and so are amounts of zero or less, so a count
  // cannot be lowered here.
  if (!key || amount <= 0) return;
  DataManager& data = DataManager::Instance();
  data.Set(*key, SaturatingAdd(data.Get(*key), amount));
  CheckAchievements(t);
}

void RaiseTally(Tally t, int value) {
  const auto* key = KeptCount(t);
  if (!key) return;
  DataManager& data = DataManager::Instance();
  // An equal value stops here too: with 3 stored, 3 writes and checks nothing, while 4 is stored
  // and checked.
  if (value <= data.Get(*key)) return;
  data.Set(*key, value);
  CheckAchievements(t);
}

void CheckAchievements(Tally t) {
  for (const AchievementData& a : Catalogue::Current().achievements)
    if (a.tally == t) CheckOne(a);
}

void CheckAllAchievements() {
  for (const AchievementData& a : Catalogue::Current().achievements) CheckOne(a);
}

engine::Connection ListenToAchievements(AchievementListener listener) {
  return Earned().Connect([l = std::move(listener)](const AchievementData& a) { l(a); });
}

}  // namespace game
