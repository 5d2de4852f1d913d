/*
 * Follows one level from its first frame to a win, a loss or being disabled. Signals from the
 * spawners, player, weapons and level manager raise the tallies and note the time and weapon of
 * the last kill, from which Won builds the run's record. The first ending sets ended_, so play
 * time is added once and a later ending is ignored.
 */
#include "game/progress/level_progress.h"

#include <algorithm>
#include <cctype>

#include "game/data/data_manager.h"
#include "game/level/level_manager.h"
#include "game/progress/achievements.h"
#include "kit/events.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/weapons.h"

namespace game {
namespace {

bool IsBoss(const std::string& kind) {
  const std::string_view boss = kBossKind;
  // Compares the whole of both names without regard to case; different lengths do not match. The
  // casts are needed because tolower is undefined for negative char values.
  return std::equal(kind.begin(), kind.end(), boss.begin(), boss.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

void LevelProgress::Created() { Instance = engine::Ref<LevelProgress>(this); }

void LevelProgress::FirstFrame() {
  engine::Engine& e = GetEngine();
  startedAt_ = lastKillAt_ = e.Time().time;
  started_ = true;
  // Drops earlier connections first, so that running this again would not count each event twice.
  listening_.Clear();
  kit::WeaponSet* weapons = kit::FindWeaponSet(e);
  for (kit::EnemySpawner* sp : kit::FindSpawners(e))
    listening_ += sp->onMonsterKilled.Connect([this](const kit::MonsterKilled& k) { Killed(k); });
  if (kit::PlayerController* p = kit::FindPlayer(e)) {
    listening_ += p->onHurt.Connect([this](const kit::PlayerHurt& hurt) {
      // A hit that takes nothing leaves the win flawless.
      if (hurt.amount > 0) hurt_ = true;
    });
    listening_ += p->onDeath.Connect([this] { Lost(); });
  }
  if (weapons) {
    listening_ += weapons->onMonsterHit.Connect([this](const kit::MonsterHit& hit) {
      // Gathers the kills of one blast until the explosion event takes the total and resets it.
      // This relies on a grenade's hits being reported before its explosion.
      if (hit.blast && hit.killed) ++blastKills_;
    });
    listening_ += weapons->onGrenadeExploded.Connect([this](const kit::GrenadeExploded&) {
      const int kills = blastKills_;
      blastKills_ = 0;
      RaiseTally(Tally::GrenadeKills, kills);
    });
  }
  if (LevelManager* level = LevelManager::Instance.get()) listening_ += level->onWon.Connect([this] { Won(); });
}

void LevelProgress::Killed(const kit::MonsterKilled& killed) {
  lastKillAt_ = GetEngine().Time().time;
  // Cleared first, so that when no weapon object is found the win is not credited to the weapon of
  // an earlier kill.
  weaponAtLastKill_.clear();
  if (const kit::WeaponSet* set = kit::FindWeaponSet(GetEngine()))
    if (const engine::SceneObject* w = set->WeaponObject(set->CurrentIndex())) weaponAtLastKill_ = w->name;
  AddToTally(Tally::Kills);
  if (killed.head) AddToTally(Tally::Headshots);
  if (IsBoss(killed.kind)) AddToTally(Tally::Bosses);
  // The level manager heard the kill first and stored any new best streak.
  CheckAchievements(Tally::Streak);
}

void LevelProgress::Won() {
  if (ended_) return;
  ended_ = true;
  AddPlayTime(Elapsed());
  DataManager& data = DataManager::Instance();
  const LevelManager* level = LevelManager::Instance.get();
  RunResult run;
  run.scene = data.LastSelectScene();
  run.level = data.LastSelectSceneLastSelectLevel();
  run.kills = level ? level->DeadEnemyNum : 0;
  run.headshots = level ? level->currHeadNum : 0;
  // On the level's own clock, which stands still during the count a level opens with.
  const double sinceLastKill = GetEngine().Time().time - lastKillAt_;
  // The wait between the last kill and the win is taken off: a level clock at 60 with the last
  // kill 2 seconds ago records 58. Without a level manager it is the time from the first frame to
  // the last kill.
  run.seconds = level ? static_cast<float>(std::max(level->LevelTime() - sinceLastKill, 0.0))
                      : static_cast<float>(lastKillAt_ - startedAt_);
  news_ = RecordWin(run, GetEngine().Clock().NowLocalTicks());
  if (!hurt_) AddToTally(Tally::FlawlessWins);
  if (!weaponAtLastKill_.empty()) {
    // Written before the check, which counts the weapons that have this record.
    data.Set(save::kWonWith, true, weaponAtLastKill_);
    CheckAchievements(Tally::WeaponsWonWith);
  }
  CheckAchievements(Tally::ArenaLevel);
}

void LevelProgress::Lost() {
  if (ended_) return;
  ended_ = true;
  AddPlayTime(Elapsed());
  RecordLoss();
}

void LevelProgress::Disabled() {
  listening_.Clear();
  // Leaving midway still adds the play time but records neither a win nor a loss. Before the first
  // frame there is no start time to measure from, so nothing is added.
  if (!started_ || ended_) return;
  ended_ = true;
  AddPlayTime(Elapsed());
}

float LevelProgress::Elapsed() const { return static_cast<float>(GetEngine().Time().time - startedAt_); }

}  // namespace game
