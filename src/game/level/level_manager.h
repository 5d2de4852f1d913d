#pragma once
// The flow of one level: places the player, counts the enemies the waves hold and the kills
// the spawners report, pays cash per kill, tracks kill streaks and completes the level.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/signal.h"

namespace kit {
class NavWorld;
class WaveManager;
}  // namespace kit

namespace game {

class LevelManager : public engine::Component {
 public:
  // The manager of the level scene created last.
  static inline engine::Ref<LevelManager> Instance;

  // The touch-control layer; hidden when the level completes (and on the lose path).
  engine::Ref<engine::SceneObject> TouchCanvas;
  int32_t currHeadNum = 0;   // headshot kills this level
  int32_t DeadEnemyNum = 0;  // kills this level
  // Candidate spawn points; each gives a position and a rotation.
  std::vector<engine::Ref<engine::SceneObject>> PlayerPointList;
  int32_t TotalEnemyNum = 0;  // enemies the level holds, from the wave data
  int32_t lianShaJianGe = 8;  // seconds: a kill sooner than this after the last extends the streak
  // Seconds of the count a level opens with, before its first wave moves (the scene gives it
  // to the wave manager).
  static constexpr float kCountSeconds = 3.0f;

  // Scene references the manager reads but never hands out.
  void SetWaveManager(kit::WaveManager* wm);
  void SetPlayerObj(engine::SceneObject* player);
  void SetFriendObjList(std::vector<engine::Ref<engine::SceneObject>> friends);
  // The mesh the player is placed on; the scene's first one when unset.
  void SetNavWorld(kit::NavWorld* w);

  // One enemy died; the spawners' kill signal (kit_hooks) is the only caller. Its kind (a
  // catalogue name) says what the kill pays; an unknown or empty kind pays the walker's.
  void MonsterDie(bool isHead, std::string_view kind = {});
  // Kills this level by kind, for the record.
  const std::map<std::string, int32_t, std::less<>>& KillsByKind() const { return killsByKind_; }
  void AddCoin(int addNum);
  void HeadshotKillDownCount();
  void UpdateDeadNumUI();
  bool IsLastMonster() const { return DeadEnemyNum + 1 == TotalEnemyNum; }

  // Read-outs for tools and tests.
  int32_t StreakIndex() const { return zuiHouLianShaSuoYin_; }
  bool GameOvering() const { return GameOvering_; }
  // Stars this win earned (0 until the level is complete).
  int StarsEarned() const { return starsEarned_; }
  // The level is won: sent once, when it completes, after the progress and stars are stored
  // and before the win screen is asked for.
  engine::Signal<> onWon;
  // The level's own clock: game seconds since its first wave started; 0 during the count.
  double LevelTime() const;

  void Created() override;
  void FirstFrame() override;

 private:
  void SetPlayerPosition();
  void InitLevel();
  engine::Routine ZiDanShiJian();
  void LevelComplete();
  void AwardStars();

  engine::Ref<kit::WaveManager> waveManager_;
  engine::Ref<engine::SceneObject> playerObj_;
  std::vector<engine::Ref<engine::SceneObject>> friendObjList_;
  engine::Ref<kit::NavWorld> navWorld_;
  float zuiHouLianShaShiJian_ = 0;
  int32_t zuiHouLianShaSuoYin_ = -1;
  bool GameOvering_ = false;
  int starsEarned_ = 0;
  std::map<std::string, int32_t, std::less<>> killsByKind_;
  std::function<void()> winCallback_;  // made at first use, then reused
  engine::Connection firstWave_;  // starts the level's clock
  double startedAt_ = -1;         // game time of the first wave; -1 before it
  engine::Connection lookSettings_;    // the look settings, applied again when they change
};

}  // namespace game
