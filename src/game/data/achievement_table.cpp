/*
 * Builds the achievement rows in panel order: general ones, then a set for each arena, then the
 * remaining ones. The arenas and the weapon count come in as arguments, while ArenaName looks its
 * arena up in the current catalogue; both put names through TitleCase, so an arena reads the same
 * in either place.
 */
#include "game/data/achievement_table.h"

#include <cctype>
#include <string>

#include "game/data/catalogue.h"

namespace game {
namespace {

// Each number makes one row per arena and is part of that row's id, so changing one also changes
// the key its progress is saved under.
constexpr int kArenaGoals[] = {10, 25, 50, 100};

// "THE DEPOT" as "The Depot".
std::string TitleCase(const std::string& name) {
  std::string out = name;
  bool start = true;
  for (char& ch : out) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const auto c = static_cast<unsigned char>(ch);
    ch = static_cast<char>(start ? std::toupper(c) : std::tolower(c));
    // Only white space starts a new word, so "NIGHT-SHIFT" would become "Night-shift".
    start = std::isspace(c) != 0;
  }
  return out;
}

}  // namespace

std::string ArenaName(int scene) {
  if (const ArenaData* a = Catalogue::Current().FindArena(scene)) return TitleCase(a->name);
  // Widened before adding 1, so the largest int does not overflow; scene 4 gives "Arena 5".
  return "Arena " + std::to_string(static_cast<int64_t>(scene) + 1);
}

std::vector<AchievementData> AchievementTable(int weapons, const std::vector<ArenaData>& arenas) {
  std::vector<AchievementData> t = {
      {"FirstKill", "First Blood", "Kill your first monster.", 1, "monster_head0", Tally::Kills},
      {"Kills100", "Exterminator", "Kill 100 monsters.", 100, "monster_head1", Tally::Kills},
      {"Kills1000", "Plague's End", "Kill 1000 monsters.", 1000, "monster_head2", Tally::Kills},
      {"Headshots10", "Sharp Eye", "Kill 10 monsters with a head hit.", 10, "weapon_jtl", Tally::Headshots},
      {"Headshots100", "Marksman", "Kill 100 monsters with a head hit.", 100, "weapon_jtl", Tally::Headshots},
      {"Headshots1000", "Dead Centre", "Kill 1000 monsters with a head hit.", 1000, "weapon_jtl", Tally::Headshots},
      {"Streak5", "On a Roll", "Kill 5 monsters in one streak.", 5, "star", Tally::Streak},
      {"Streak10", "Relentless", "Kill 10 monsters in one streak.", 10, "star", Tally::Streak},
      {"Streak20", "Unstoppable", "Kill 20 monsters in one streak.", 20, "star", Tally::Streak},
      {"Flawless", "Untouched", "Win a level without losing a hit point.", 1, "item_medkit", Tally::FlawlessWins},
      {"EveryWeaponWins", "Master of Arms", "Win a level with each weapon in hand.", weapons, "weapon_assault_rifle2",
       Tally::WeaponsWonWith},
      {"EveryWeaponOwned", "Collector", "Own every weapon.", weapons, "weapon_minigun", Tally::WeaponsOwned},
  };
  for (const ArenaData& arena : arenas) {
    const int a = arena.sceneIndex;
    // ArenaName would not do here: it asks Catalogue::Current, and the game's catalogue is still
    // being built when it calls this function.
    const std::string name = TitleCase(arena.name);
    // For scene 1, "THE DEPOT", the goal 25 gives the id "Arena1Level25" and the title "The Depot
    // 25". The id uses the scene index, not the place in the list, so reordering the arenas leaves
    // the ids alone.
    for (int goal : kArenaGoals)
      t.push_back({"Arena" + std::to_string(a) + "Level" + std::to_string(goal), name + " " + std::to_string(goal),
                   "Win level " + std::to_string(goal) + " in " + name + ".", goal, arena.picture, Tally::ArenaLevel,
                   a});
  }
  const std::vector<AchievementData> rest = {
      {"BossBeaten", "Giant Slayer", "Beat a boss.", 1, "monster_body2", Tally::Bosses},
      {"Spins10", "Lucky Hand", "Spin the lucky wheel 10 times.", 10, "reward", Tally::Spins},
      {"CheckIns7", "Regular", "Claim the check-in reward on 7 days.", 7, "check", Tally::CheckIns},
      {"GrenadeTriple", "Crowd Control", "Kill 3 monsters with one grenade.", 3, "item_bomb", Tally::GrenadeKills},
  };
  t.insert(t.end(), rest.begin(), rest.end());
  return t;
}

}  // namespace game
