#pragma once
// The game's data in one place: its weapons, the store's goods, its monster kinds, its arenas,
// its achievements. Every layer
// above reads it from here ("Map" builds its weapon set and monsters from it, the armoury its
// items, the store its goods, the 3D view the weapon's model), so a new weapon is one entry
// here plus its model. The sound clips have their own list, game/data/sound_clips.def.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/achievement_table.h"
#include "game/data/arena_data.h"
#include "game/economy/reward.h"
#include "kit/enemy.h"
#include "kit/enemy_kinds.h"
#include "kit/weapons.h"

namespace game {

// The names of the weapons other rules give by name (the store, the spin). A weapon's name
// keys its saved records and is its object's name in "Map" and in the armoury.
inline constexpr const char* kM1911 = "M1911";
inline constexpr const char* kAssaultRifle2 = "AssaultRifle2";
inline constexpr const char* kJTL = "JTL";
inline constexpr const char* kShotgun12 = "Shotgun12";
inline constexpr const char* kSMG9 = "SMG9";
inline constexpr const char* kMinigun = "Minigun";

struct WeaponData {
  std::string name;
  int price = 0;                 // the armoury's price in cash
  std::string model;             // assets/models/<model>.glb, also its picture in the menus
  kit::WeaponSettings settings;  // what "Map" makes the weapon with, its clips included
  float heldScale = 1.0f;        // drawn this much smaller in hand: the bulky ones would fill the view
  bool defUnLocked = false;      // owned from the first run
  bool defEquiped = false;       // marked equipped from the first run (only with defUnLocked)
  bool FirstSelectWeapon = false;  // the armoury's selection on the first run
  std::string weaponClass{};       // what the armoury calls it: "Pistol", "Sniper rifle"
};

// A weapon's numbers as the armoury shows them: damage a shot, shots a second, rounds a
// magazine and seconds a reload.
struct WeaponStats {
  float damage = 0, fireRate = 0, magazine = 0, reloadTime = 0;
};
WeaponStats StatsOf(const WeaponData& w);
// The largest of each number among the weapons (each at least a little above 0), the ends of
// the armoury's bars.
using WeaponStatTops = WeaponStats;
WeaponStatTops StatTops(const std::vector<WeaponData>& weapons);

// One goods entry of the store: what a purchase costs and grants.
struct StoreGoods {
  std::string title;
  std::string detail;
  std::string icon;  // the picture on its card
  int price = 0;
  // Granted in order. A weapon reward names a weapon of the catalogue with a string that
  // outlives the catalogue (a literal): such goods are sold once.
  std::vector<Reward> rewards;
};

// A kind of monster: how it is built at the first level, how much each later level adds, what
// else it does, what it looks like and what a kill pays.
struct MonsterKind {
  std::string name;  // its monsters' EnemyHealth::kind, what kills are counted by
  kit::EnemySettings settings;
  float hitPointsPerLevel = 0.0f;
  float speedPerLevel = 0.0f;
  float damagePerLevel = 0.0f;
  kit::KindTraits traits;       // knock-back, throwing, the boss's moves, its size
  std::string model = "monster";  // its parts are the models <model>_head<i>, _body<i>, _arm<i>, _leg<i>
  int reward = 100;             // cash per kill
  int pack = 1;                 // how many come together (one spawn of the kind brings them all)

  // The settings at a level index (0 is the first level).
  kit::EnemySettings AtLevel(int level) const;
};

// The kinds of monster, in the catalogue's order.
inline constexpr const char* kWalker = "Walker";    // the first level's monster
inline constexpr const char* kRunner = "Runner";    // fast and weak, in packs
inline constexpr const char* kBrute = "Brute";      // slow and tough, knocks the player back
inline constexpr const char* kSpitter = "Spitter";  // keeps its distance and throws
inline constexpr const char* kBoss = "Boss";        // large: charges, slams, calls walkers in

// An arena: where a scene's levels are played. Its scene index keys its own progress (the
// selected level, furthest level, stars and locks of "SelectScene-{scene}-..."), so the yard,
// scene 0, keeps what older saves hold.

// An arena opens once this many levels of the one before it in the list are won.
inline constexpr int kLevelsToOpenNextArena = 10;

struct Catalogue {
  std::vector<WeaponData> weapons;  // in the order of the weapon set in "Map" and of the armoury
  int firstWeapon = 0;              // the weapon set's first weapon when nothing is selected
  std::vector<StoreGoods> store;    // in the store's order
  std::vector<MonsterKind> monsters;
  std::vector<ArenaData> arenas;  // in the chooser's order, the first open from the start
  std::vector<AchievementData> achievements;  // in the order the achievements panel shows them

  // Null when there is none of that name.
  const WeaponData* FindWeapon(std::string_view name) const;
  const WeaponData* FindWeaponByModel(std::string_view model) const;
  const MonsterKind* FindMonster(std::string_view name) const;
  const ArenaData* FindArena(int sceneIndex) const;
  // The arena a scene index plays in: its own, else the first (a scene of no arena plays the yard).
  const ArenaData& ArenaOf(int sceneIndex) const;
  const AchievementData* FindAchievement(std::string_view id) const;

  // The game's own catalogue.
  static const Catalogue& Game();
  // The catalogue the scenes build from: the game's, unless a ScopedCatalogue is alive.
  // Read on the main thread.
  static const Catalogue& Current();
};

// Makes `Catalogue::Current()` give another catalogue while it lives (a test's, with one more
// weapon, say); the one before comes back when it ends.
class ScopedCatalogue {
 public:
  explicit ScopedCatalogue(Catalogue c);
  ~ScopedCatalogue();
  ScopedCatalogue(const ScopedCatalogue&) = delete;
  ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;

 private:
  Catalogue catalogue_;
  const Catalogue* before_;
};

}  // namespace game
