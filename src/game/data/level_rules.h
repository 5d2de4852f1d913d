#pragma once
// What a level holds, from its index alone: its waves, which kinds of monster come in each and
// how tough they are. One table of rules serves every index with no top: the levels grow
// smoothly to level 100 and gently beyond, every tenth level brings a boss, and new kinds join
// at set levels. The table names kinds by the catalogue's names; a kind the catalogue lacks is
// left out (its monsters go to the walkers), so the table reads the same with more kinds or
// fewer.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/enemy.h"

namespace game {

struct Catalogue;
struct MonsterKind;

// A kind's place in the waves.
struct KindRule {
  std::string kind;
  int fromLevel = 0;        // the first level index it comes in
  float share = 0.0f;       // its part of each wave's monsters there
  float sharePerLevel = 0.0f;  // added to the share at each later level...
  float mostShare = 0.0f;      // ...up to this
  int pack = 1;             // it comes in runs of this many, from one spawner
};

// A hint of the control that matters, on the levels that teach.
struct LevelHint {
  int level = 0;     // its level index
  std::string text;  // "{Reload}" stands for the action's first control
};

struct LevelRules {
  std::string walker;          // the kind that fills every wave
  std::vector<KindRule> kinds;  // the others
  std::string boss;            // one in the last wave of every `bossEvery`-th level
  int bossEvery = 10;
  int bossPlaces = 4;          // walkers' places a boss takes in its wave
  std::vector<LevelHint> hints;

  // The curves, each 0 at index 0 and rising without a top. The counts, hit points, speed and
  // blows grow by the kind's own steps (MonsterKind's per-level fields) times these.
  double Monsters(int level) const;     // monsters in the level in all
  int Waves(int level) const;
  double HitPointSteps(int level) const;
  double SpeedSteps(int level) const;
  int AliveAtOnce(int level) const;     // per spawner
  float Breather(int level) const;      // seconds between waves
  int BossCrowd(int level) const;       // most of a boss's called walkers standing at once
};

// The game's rules.
const LevelRules& GameLevelRules();

struct LevelPlan {
  // waves[w][s]: monsters spawner s makes in wave w (what the wave manager takes).
  std::vector<std::vector<int32_t>> waves;
  // kinds[w][s][i]: the kind of the i-th of them, in spawn order.
  std::vector<std::vector<std::vector<std::string>>> kinds;
  struct Monster {
    std::string kind;
    kit::EnemySettings settings;  // at this level
  };
  std::vector<Monster> monsters;  // every kind the level sends, the walker first
  int spawnerLimit = 4;
  float breather = 3.0f;
  bool boss = false;
  std::string hint;  // empty on levels that teach nothing

  int64_t Total() const;
  const Monster* Find(const std::string& kind) const;
};

// No player gets near: a stored index past it (a damaged save) plays as the last of these
// rather than as a level of millions of monsters.
inline constexpr int kLevelsPlanned = 10000;

// A kind at a level index (as PlanLevel clamps it): the catalogue's base plus the rules' steps
// of the kind's growth. Every monster of a level is built with this, in the waves or not.
kit::EnemySettings KindAtLevel(const MonsterKind& kind, int levelIndex, const LevelRules& rules = GameLevelRules());

// Any index (a negative one plays as the first level) for an arena of `spawners` spawners.
LevelPlan PlanLevel(int levelIndex, int spawners, const Catalogue& catalogue, const LevelRules& rules = GameLevelRules());

}  // namespace game
