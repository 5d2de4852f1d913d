#pragma once
// Counting towards the achievements of the catalogue and earning them. Counts live in the save
// (save_keys.h, "Tally-..."); each is raised by the part of the game the thing happened in (the
// level's LevelProgress, the spin, the armoury) and the achievements it feeds are checked then.
// Earning one stores its date, logs the "Achievement" event and sends the "achievement earned"
// notice, which the toast listens to.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/signal.h"
#include "game/data/catalogue.h"

namespace game {

// The achievement's progress as the save holds it now (it may pass the goal).
int AchievementProgress(const AchievementData& a);
// When it was earned (local ticks); none while it is not.
std::optional<int64_t> AchievementEarnedAt(const AchievementData& a);

// Kills in the player's best streak: ZuiDaLianSha stores a streak as an index (five kills
// store 4), and a player with kills but no streak has had streaks of one.
int BestStreakKills();

// Adds to a count the save keeps (kills, headshots, flawless wins, bosses, spins), then earns
// what that count reached.
void AddToTally(Tally t, int amount = 1);
// Raises a best the save keeps (the most kills of one grenade) to `value` when it is higher.
void RaiseTally(Tally t, int value);
// Earns every achievement of that tally whose goal its progress reached.
void CheckAchievements(Tally t);
// Every achievement: at the start of a run, so a save from before them is given what it holds.
void CheckAllAchievements();

// "achievement earned": each listener gets the achievement as it is earned. Listening lasts
// while the connection is kept.
using AchievementListener = std::function<void(const AchievementData&)>;
engine::Connection ListenToAchievements(AchievementListener listener);

}  // namespace game
