/*
 * Builds the game's catalogue once, on first use, and answers lookups in whichever catalogue is
 * current. Build works in a fixed order: weapons come first because store goods copy their price
 * and picture, and achievements come last because they need the weapon count and the arenas.
 * Current gives the built catalogue unless a ScopedCatalogue has put its own in the shared pointer
 * inUse. The lookups return pointers into the catalogue's own lists, so those last no longer than
 * the catalogue.
 */
#include "game/data/catalogue.h"

#include <algorithm>
#include <utility>

#include "game/data/sounds.h"

namespace game {
namespace {

// A gun with four magazines in reserve, firing while the trigger is held when its rounds come
// faster than this; its clips are named after it in the sound manifest.
constexpr float kAutomaticBelow = 0.15f;
constexpr int kReserveMagazines = 4;

kit::WeaponSettings Gun(float damage, float interval, int magazine, float reload, bool scoped,
                        std::string_view shotClip, std::string_view reloadClip) {
  kit::WeaponSettings s;
  s.damage = damage;
  s.fireInterval = interval;
  s.magazineSize = magazine;
  // The pistol's magazine of 8 gives 32 in reserve, the assault rifle's 30 gives 120.
  s.reserve = magazine * kReserveMagazines;
  s.reloadTime = reload;
  // Intervals of 0.10, 0.07 and 0.04 come out automatic; 0.15 itself would not.
  s.automatic = interval < kAutomaticBelow;
  s.scoped = scoped;
  s.shotClip = shotClip;
  s.reloadClip = reloadClip;
  s.emptyClip = clips::EmptyClick;
  return s;
}

// A weapon bought in the armoury (none is owned from the first run).
WeaponData Entry(const char* name, const char* weaponClass, int price, const char* model, kit::WeaponSettings s,
                 float heldScale = 1.0f) {
  // The braces fill the fields in their declared order and stop at heldScale, so the three
  // first-run flags keep their false. weaponClass comes after those flags and is therefore set by
  // name.
  WeaponData w{name, price, model, std::move(s), heldScale};
  w.weaponClass = weaponClass;
  return w;
}

// Goods that sell a weapon of the catalogue, at its armoury price, with its picture.
StoreGoods WeaponGoods(const Catalogue& c, const char* name, std::string detail) {
  // The weapons must be in the catalogue already. An unknown name would give goods without a
  // picture at a price of 0.
  const WeaponData* w = c.FindWeapon(name);
  return {name, std::move(detail), w ? w->model : std::string(), w ? w->price : 0, {{Reward::Kind::Weapon, 1, name}}};
}

Catalogue Build() {
  Catalogue c;
  // The pistol is spelled out because Entry cannot set the first-run flags: its three trues make
  // it owned, equipped and selected in the armoury.
  c.weapons = {
      {kM1911, 0, "weapon_m1911", Gun(34.0f, 0.30f, 8, 1.2f, false, clips::M1911_Shot, clips::M1911_Reload), 1.0f,
       true, true, true, "Pistol"},
      Entry(kAssaultRifle2, "Assault rifle", 3000, "weapon_assault_rifle2",
            Gun(25.0f, 0.10f, 30, 1.8f, false, clips::AssaultRifle2_Shot, clips::AssaultRifle2_Reload)),
      Entry(kJTL, "Sniper rifle", 6000, "weapon_jtl", Gun(120.0f, 1.20f, 5, 2.5f, true, clips::JTL_Shot, clips::JTL_Reload)),
      Entry(kShotgun12, "Shotgun", 4500, "weapon_shotgun12",
            Gun(80.0f, 0.80f, 6, 2.2f, false, clips::Shotgun12_Shot, clips::Shotgun12_Reload)),
      Entry(kSMG9, "Submachine gun", 2500, "weapon_smg9",
            Gun(18.0f, 0.07f, 32, 1.5f, false, clips::SMG9_Shot, clips::SMG9_Reload)),
      Entry(kMinigun, "Minigun", 12000, "weapon_minigun",
            Gun(20.0f, 0.04f, 200, 4.0f, false, clips::Minigun_Shot, clips::Minigun_Reload), 0.62f),
  };
  // An index into the list above, so it has to move if a weapon is put in front of the pistol.
  c.firstWeapon = 0;

  c.store = {
      {"BOMBS", "Throw one to blow up every monster around you.", "item_bomb", 1000, {{Reward::Kind::Bombs, 5}}},
      {"MEDKITS", "Heals you in the middle of a fight.", "item_medkit", 1000, {{Reward::Kind::Medkits, 5}}},
      {"SUPPLY PACK", "Bombs and medkits, 8 of each.", "item_supply_pack", 2500,
       {{Reward::Kind::Bombs, 8}, {Reward::Kind::Medkits, 8}}},
      WeaponGoods(c, kJTL, "A heavy sniper rifle: few rounds, huge damage."),
  };

  // No model is named for the walker, so it keeps the default "monster".
  MonsterKind walker;
  walker.name = kWalker;
  walker.settings.hitPoints = 100;
  walker.settings.moveSpeed = 2.5f;
  walker.settings.attackRange = 1.6f;
  walker.settings.attackDamage = 8;
  walker.settings.attackCooldown = 1.2f;
  walker.settings.heads = 3;
  walker.settings.bodies = 2;
  walker.settings.legs = 2;
  // One magazine of the gun in hand: the pistol's 40 rounds alone leave too little room for
  // misses.
  walker.settings.dropMagazines = 1.0f;
  walker.settings.hitClip = clips::MonsterHit;
  walker.settings.attackClip = clips::MonsterAttack;
  walker.hitPointsPerLevel = 8.0f;
  walker.speedPerLevel = 0.06f;  // at the top level still slower than the player's 4
  walker.damagePerLevel = 0.5f;
  walker.reward = 100;

  MonsterKind runner;
  runner.name = kRunner;
  runner.model = "runner";
  runner.settings.hitPoints = 45;
  runner.settings.moveSpeed = 5.0f;  // outruns the player: it is shot, not fled from
  runner.settings.attackRange = 1.4f;
  runner.settings.attackDamage = 5;
  runner.settings.attackCooldown = 0.8f;
  runner.settings.heads = runner.settings.bodies = runner.settings.legs = 1;
  runner.settings.headHalfExtents = glm::vec3(0.15f);
  runner.settings.dropMagazines = 0.34f;  // a pack of three leaves one magazine
  runner.settings.hitClip = clips::MonsterHit;
  runner.settings.attackClip = clips::RunnerAttack;
  runner.traits.scale = 0.85f;
  runner.hitPointsPerLevel = 3.0f;
  runner.speedPerLevel = 0.02f;
  runner.damagePerLevel = 0.25f;
  runner.reward = 50;
  runner.pack = 4;

  MonsterKind brute;
  brute.name = kBrute;
  brute.model = "brute";
  brute.settings.hitPoints = 300;  // three walkers
  brute.settings.moveSpeed = 1.6f;
  brute.settings.attackRange = 1.9f;
  brute.settings.attackDamage = 16;
  brute.settings.attackCooldown = 1.8f;
  brute.settings.heads = brute.settings.bodies = brute.settings.legs = 1;
  brute.settings.dropMagazines = 2.0f;
  brute.settings.hitClip = clips::BruteHit;
  brute.settings.attackClip = clips::BruteAttack;
  brute.traits.scale = 1.3f;
  brute.traits.knockBack = 2.5f;
  // Three times the walker's 8, as 300 is three times its 100, so a brute stays worth three
  // walkers at any level: 516 against 172 at index 9.
  brute.hitPointsPerLevel = 24.0f;
  brute.speedPerLevel = 0.03f;
  brute.damagePerLevel = 0.8f;
  brute.reward = 300;

  MonsterKind spitter;
  spitter.name = kSpitter;
  spitter.model = "spitter";
  spitter.settings.hitPoints = 70;
  spitter.settings.moveSpeed = 2.4f;
  spitter.settings.attackRange = 9.0f;  // stands off there; its blows are its throws
  spitter.settings.attackDamage = 0;
  spitter.settings.attackCooldown = 1.0f;
  spitter.settings.heads = spitter.settings.bodies = spitter.settings.legs = 1;
  spitter.settings.dropMagazines = 1.0f;
  spitter.settings.hitClip = clips::MonsterHit;
  // Past the 9 it stands off at, so it can throw from there.
  spitter.traits.throwRange = 10.0f;
  spitter.traits.keepAway = 6.0f;
  spitter.traits.throwCooldown = 2.5f;
  spitter.traits.projectile = {.speed = 7.0f, .damage = 12.0f, .radius = 0.22f, .life = 5.0f};
  spitter.traits.throwClip = clips::SpitterThrow;
  // There is no damagePerLevel, so the blow stays at 0. The projectile's 12 does not grow either,
  // since AtLevel changes only the settings.
  spitter.hitPointsPerLevel = 5.0f;
  spitter.speedPerLevel = 0.02f;
  spitter.reward = 150;

  MonsterKind boss;
  boss.name = kBoss;
  boss.model = "boss";
  boss.settings.hitPoints = 1400;  // the tenth level's, about 2000, is a fight for the pistol, not a siege
  boss.settings.moveSpeed = 1.8f;
  boss.settings.attackRange = 2.6f;
  boss.settings.attackDamage = 20;
  boss.settings.attackCooldown = 1.5f;
  boss.settings.heads = boss.settings.bodies = boss.settings.legs = 1;
  boss.settings.dropMagazines = 4.0f;
  boss.settings.hitClip = clips::BruteHit;
  boss.settings.attackClip = clips::BruteAttack;
  boss.traits.scale = 2.0f;
  boss.traits.knockBack = 2.0f;
  boss.traits.boss = true;
  boss.traits.bossTraits.tellClip = clips::BossTell;
  boss.traits.bossTraits.slamClip = clips::BossSlam;
  boss.traits.bossTraits.callClip = clips::BossCall;
  // At index 9, the tenth level, this makes 1400 + 9 * 90 = 2210 hit points.
  boss.hitPointsPerLevel = 90.0f;  // the fight grows longer, not endless, while its calls go on
  boss.speedPerLevel = 0.01f;
  boss.damagePerLevel = 0.5f;
  boss.reward = 2000;

  // The kinds are copied here, so a change to one of the variables after this line would not reach
  // the catalogue.
  c.monsters = {walker, runner, brute, spitter, boss};
  c.arenas = {
      {0, "THE YARD", "scene_yard", "yard"},
      {1, "THE DEPOT", "scene_depot", "depot"},
      {2, "NIGHT DISTRICT", "scene_district", "district"},
  };
  // Runs after the weapons and arenas are filled: six weapons make 6 the goal of the two
  // achievements about every weapon, and three arenas add twelve rows.
  c.achievements = AchievementTable(static_cast<int>(c.weapons.size()), c.arenas);
  return c;
}

// Null means the game's own. It is a plain pointer without a lock, so it belongs to the main
// thread.
const Catalogue* inUse = nullptr;  // a ScopedCatalogue's

// Gives the first item the test accepts, so of two with the same name the later one is not found.
// The pointer goes stale if the list is resized.
template <typename T, typename Key>
const T* FindBy(const std::vector<T>& list, Key key) {
  for (const T& item : list)
    if (key(item)) return &item;
  return nullptr;
}

}  // namespace

// Works on a copy, so the kind keeps its first-level numbers. Growth is linear with no limit here:
// a walker at index 9 has 100 + 9 * 8 = 172 hit points and a speed of 2.5 + 9 * 0.06 = 3.04.
// Ranges and cooldowns stay as they are.
kit::EnemySettings MonsterKind::AtLevel(int level) const {
  kit::EnemySettings s = settings;
  s.hitPoints += hitPointsPerLevel * float(level);
  s.moveSpeed += speedPerLevel * float(level);
  s.attackDamage += damagePerLevel * float(level);
  return s;
}

const WeaponData* Catalogue::FindWeapon(std::string_view name) const {
  return FindBy(weapons, [name](const WeaponData& w) { return w.name == name; });
}

const WeaponData* Catalogue::FindWeaponByModel(std::string_view model) const {
  return FindBy(weapons, [model](const WeaponData& w) { return w.model == model; });
}

const MonsterKind* Catalogue::FindMonster(std::string_view name) const {
  return FindBy(monsters, [name](const MonsterKind& m) { return m.name == name; });
}

const AchievementData* Catalogue::FindAchievement(std::string_view id) const {
  return FindBy(achievements, [id](const AchievementData& a) { return a.id == id; });
}

WeaponStats StatsOf(const WeaponData& w) {
  const kit::WeaponSettings& s = w.settings;
  // An interval of 0.04 s is 25 shots a second; an interval of 0 shows as 0 instead of dividing by
  // it.
  return {s.damage, s.fireInterval > 0 ? 1.0f / s.fireInterval : 0.0f, static_cast<float>(s.magazineSize),
          s.reloadTime};
}

WeaponStatTops StatTops(const std::vector<WeaponData>& weapons) {
  // Never 0, so a share of it is a number even for a catalogue without weapons.
  WeaponStatTops top{1e-3f, 1e-3f, 1e-3f, 1e-3f};
  for (const WeaponData& w : weapons) {
    const WeaponStats s = StatsOf(w);
    // Each number has its own maximum, so the result need not describe one gun: here the damage of
    // 120 is the JTL's, while the 25 shots, 200 rounds and 4 seconds are the Minigun's.
    top = {std::max(top.damage, s.damage), std::max(top.fireRate, s.fireRate), std::max(top.magazine, s.magazine),
           std::max(top.reloadTime, s.reloadTime)};
  }
  return top;
}

const ArenaData* Catalogue::FindArena(int sceneIndex) const {
  // Matched by scene index, not by position, so the list may be in another order.
  return FindBy(arenas, [sceneIndex](const ArenaData& a) { return a.sceneIndex == sceneIndex; });
}

const ArenaData& Catalogue::ArenaOf(int sceneIndex) const {
  // Static because a reference to it is returned. It repeats the yard's row for a catalogue
  // without arenas.
  static const ArenaData kNone{0, "THE YARD", "scene_yard", "yard"};
  if (const ArenaData* a = FindArena(sceneIndex)) return *a;
  return arenas.empty() ? kNone : arenas.front();
}

const Catalogue& Catalogue::Game() {
  // Constructed once, at the first call, and kept until the program ends, so pointers into it stay
  // good between scenes.
  static const Catalogue c = Build();
  return c;
}

const Catalogue& Catalogue::Current() { return inUse ? *inUse : Game(); }

// before_ takes the old pointer before the body replaces it. inUse then points into this object,
// which is why it cannot be copied.
ScopedCatalogue::ScopedCatalogue(Catalogue c) : catalogue_(std::move(c)), before_(inUse) { inUse = &catalogue_; }

// Nested scopes must end in the reverse order of their making; otherwise this could put back a
// catalogue that is already gone.
ScopedCatalogue::~ScopedCatalogue() { inUse = before_; }

}  // namespace game
