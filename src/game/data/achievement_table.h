#pragma once
// The achievements, one row each: what the player sees (title, one line, an icon drawn like the
// menu's other pictures) and what counts towards it. The catalogue holds them
// (Catalogue::achievements); game/progress/achievements.h counts and earns them.
#include <string>
#include <vector>

#include "game/data/arena_data.h"

namespace game {

// What an achievement's progress is read from. Counts the game keeps for them live in the save
// ("Tally-..." keys); the others are read from what the save already holds, so a save from
// before achievements starts with them.
enum class Tally {
  Kills,          // monsters killed
  Headshots,      // monsters killed by a head hit
  Streak,         // kills in the best streak (the best streak ZuiDaLianSha, plus one)
  FlawlessWins,   // levels won without losing a hit point
  WeaponsWonWith, // weapons of the catalogue in hand at the last kill of a won level
  WeaponsOwned,   // weapons of the catalogue owned
  ArenaLevel,     // the furthest level of an arena (its PlayMaxLevel)
  Bosses,         // monsters of the boss kind killed
  Spins,          // lucky spins paid out
  CheckIns,       // daily check-in rewards claimed
  GrenadeKills,   // the most monsters one grenade killed
};

struct AchievementData {
  std::string id;     // keys its save entry and the "Achievement" event
  std::string title;
  std::string text;   // one line
  int goal = 1;       // the progress that earns it
  std::string icon;   // a picture name, as the menus' (a model, or coin, star, check...)
  Tally tally = Tally::Kills;
  int arena = 0;      // for ArenaLevel: the scene index
};

// An arena's name as a title ("The Depot", from the catalogue's "THE DEPOT"); "Arena N" for a
// scene index of no arena.
std::string ArenaName(int scene);
// The monster kind a boss is ("boss", in any case), once there are bosses.
inline constexpr const char* kBossKind = "boss";

// The game's achievements, in the order the panel shows them; `weapons` is how many weapons the
// catalogue has (the goal of those about every weapon), and each arena has its level goals.
std::vector<AchievementData> AchievementTable(int weapons, const std::vector<ArenaData>& arenas);

}  // namespace game
