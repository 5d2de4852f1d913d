/*
 * Carries a level from its start to the win screen. Created places the player and friends, applies
 * the saved settings and reads the enemy total, so the spawn points and scene references have to
 * be set before it runs. From then on MonsterDie drives the flow: it pays, updates the HUD and the
 * streak, and at the last kill sets GameOvering_ and starts the delay that ends in LevelComplete.
 * That stores progress and stars, tells the listeners and puts the play controls away before the
 * ad and the win screen. HUD panels, sound and ads are looked up at the time of use and may be
 * absent.
 */
#include "game/level/level_manager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "game/data/cash.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/data/settings.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_info_panel.h"
#include "game/level/mission_state_panel.h"
#include "game/level/player_items.h"
#include "game/level/result_panels.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_sound.h"
#include "kit/kit_world.h"
#include "kit/navmesh.h"
#include "kit/player.h"
#include "kit/waves.h"

namespace game {
namespace {

constexpr float kSpawnJitter = 2.5f;       // the player starts up to this far off the point, per axis
constexpr float kNavSearchDistance = 500;  // how far from the target the mesh may be
constexpr uint32_t kNavAreaMask = 1;       // ground only
constexpr double kCompletionDelay = 2.0;   // seconds from the last kill to completion
constexpr int kCashPerKill = 100;
// Paid on top of the kill: a headshot on a monster with no catalogue entry brings 100 + 50 = 150.
constexpr int kCashPerHeadshot = 50;

MissionStatePanel* StatePanel() {
  GamePanelManager* root = GamePanelManager::Instance.get();
  return root ? root->MissionStatePanel.get() : nullptr;
}

}  // namespace

void LevelManager::SetWaveManager(kit::WaveManager* wm) { waveManager_ = wm; }
void LevelManager::SetPlayerObj(engine::SceneObject* player) { playerObj_ = player; }
void LevelManager::SetFriendObjList(std::vector<engine::Ref<engine::SceneObject>> friends) {
  friendObjList_ = std::move(friends);
}
void LevelManager::SetNavWorld(kit::NavWorld* w) { navWorld_ = w; }

void LevelManager::Created() {
  Instance = engine::Ref<LevelManager>(this);
  SetPlayerPosition();
  if (engine::SceneObject* player = playerObj_.get())
    if (auto* p = player->GetComponent<kit::PlayerController>()) ApplySavedPlayer(*p);
  // The settings can change in the middle of a level (from the pause screen): they play at once.
  engine::Ref<LevelManager> self(this);
  // Holds a Ref rather than this, and fetches the player at each change, so a change that arrives
  // after either is gone does nothing.
  lookSettings_ = ListenToSettings([self] {
    if (LevelManager* m = self.get())
      if (engine::SceneObject* player = m->playerObj_.get())
        if (auto* p = player->GetComponent<kit::PlayerController>()) ApplySavedControls(*p);
  });
  InitLevel();
  if (kit::WaveManager* wm = waveManager_.get()) {
    // A manager already running may have sent its wave 0 signal before this connects, so the clock
    // starts here instead. The startedAt_ < 0 test below keeps a second wave 0 from setting the
    // clock back.
    if (wm->Started()) startedAt_ = GetEngine().Time().time;
    firstWave_ = wm->onWaveStarted.Connect([this](const kit::WaveStarted& w) {
      if (w.wave == 0 && startedAt_ < 0) startedAt_ = GetEngine().Time().time;
    });
  }
}

// StatePanel returns null until the UI root has set its Instance, and a count written before that
// would be dropped until the first kill.
void LevelManager::FirstFrame() { UpdateDeadNumUI(); }

double LevelManager::LevelTime() const { return startedAt_ < 0 ? 0.0 : GetEngine().Time().time - startedAt_; }

void LevelManager::SetPlayerPosition() {
  engine::Engine& e = GetEngine();
  if (PlayerPointList.empty()) {
    e.GetLog().Error("level manager: no player spawn point; the player stays where the scene put it");
    return;
  }
  const int i = e.Rng().Range(0, static_cast<int>(PlayerPointList.size()));
  const engine::SceneObject* point = PlayerPointList[static_cast<size_t>(i)].get();
  if (!point) {
    e.GetLog().Error("level manager: player spawn point " + std::to_string(i) + " is gone");
    return;
  }
  const glm::vec3 p = point->WorldPosition();
  const glm::vec3 r = point->WorldEuler();
  const float dx = e.Rng().Range(-kSpawnJitter, kSpawnJitter);
  const float dz = e.Rng().Range(-kSpawnJitter, kSpawnJitter);
  const glm::vec3 target = p + glm::vec3(dx, 0.0f, dz);

  std::optional<glm::vec3> q;
  const kit::NavWorld* w = navWorld_ ? navWorld_.get() : kit::FindNavWorld(e);
  // With no mesh, or no ground within reach, q stays empty and the bare spawn point is used: the
  // jittered target has not been checked against the ground.
  if (const kit::NavMesh* mesh = w ? w->Mesh() : nullptr) q = mesh->FindNearest(target, kNavSearchDistance, kNavAreaMask);
  const glm::vec3 at = q ? *q : p;

  engine::SceneObject* player = playerObj_.get();
  if (player) player->SetWorldPosition(at);
  for (auto& f : friendObjList_)
    if (engine::SceneObject* o = f.get()) o->SetWorldPosition(at);
  // The point's full rotation goes in first so that the world yaw can be read back; pitch and roll
  // are then zeroed, leaving the player upright even when the point is tilted.
  if (player) {
    player->SetWorldEuler(r);
    const float yaw = player->WorldEuler().y;
    player->SetWorldEuler({0.0f, yaw, 0.0f});
  }
}

void LevelManager::InitLevel() {
  currHeadNum = 0;
  DeadEnemyNum = 0;
  killsByKind_.clear();
  TotalEnemyNum = 0;
  const kit::WaveManager* wm = waveManager_.get();
  if (!wm) {
    GetEngine().GetLog().Error("level manager: no wave manager; the level holds no enemies");
    return;
  }
  // Clamped before the cast: a total of 3,000,000,000 becomes 2,147,483,647 instead of wrapping to
  // a negative number that the rising kill count could never equal.
  const int64_t total =
      std::clamp<int64_t>(wm->TotalEnemies(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  TotalEnemyNum = static_cast<int32_t>(total);
}

void LevelManager::MonsterDie(bool isHead, std::string_view kind) {
  // Once the last kill is counted, further deaths pay nothing and cannot start a second
  // completion.
  if (GameOvering_) return;
  const MonsterKind* k = kind.empty() ? nullptr : Catalogue::Current().FindMonster(kind);
  AddCoin(k ? k->reward : kCashPerKill);
  ++killsByKind_[k ? k->name : std::string(kWalker)];
  ++DeadEnemyNum;
  UpdateDeadNumUI();
  ManagerSound* sound = ManagerSound::Instance.get();
  if (isHead) {
    HeadshotKillDownCount();
    if (sound) sound->PlayBaoTou();
  }

  const float t = static_cast<float>(GetEngine().Time().time);
  // The index is -1 with no streak and 0 after its first kill. With a gap of 8, kills at 10, 15
  // and 22 s give 0, 1 and 2; one at 31 s is 9 s late and gives -1, so the next kill opens a new
  // streak at 0 however soon it comes.
  if (zuiHouLianShaSuoYin_ < 0) {
    zuiHouLianShaSuoYin_ = 0;
    zuiHouLianShaShiJian_ = t;
    if (sound) sound->PlayLianSha(zuiHouLianShaSuoYin_);
  } else if (t - zuiHouLianShaShiJian_ < static_cast<float>(lianShaJianGe)) {
    ++zuiHouLianShaSuoYin_;
    if (sound) sound->PlayLianSha(zuiHouLianShaSuoYin_);
    zuiHouLianShaShiJian_ = t;
    DataManager& data = DataManager::Instance();
    // The record holds the index, not the number of kills: a streak of three kills stores 2.
    if (zuiHouLianShaSuoYin_ > data.ZuiDaLianSha()) data.SetZuiDaLianSha(zuiHouLianShaSuoYin_);
  } else {
    // Too slow: this kill ends the streak without starting one.
    zuiHouLianShaShiJian_ = 0;
    zuiHouLianShaSuoYin_ = -1;
  }

  // Tested after the count has gone up, so a level with a total of 0 does not complete on its
  // first kill.
  if (DeadEnemyNum == TotalEnemyNum) {
    GameOvering_ = true;
    StartRoutine(ZiDanShiJian());
  }
}

void LevelManager::HeadshotKillDownCount() {
  ++currHeadNum;
  if (MissionStatePanel* s = StatePanel())
    if (auto* t = s->HeadShotsText) t->text = std::to_string(currHeadNum);
  AddCoin(kCashPerHeadshot);
}

// The cash is booked whether or not there is a panel to show the tip; the HUD's coin counter
// follows through its own cash listener.
void LevelManager::AddCoin(int addNum) {
  AddCash(addNum);
  if (GamePanelManager* root = GamePanelManager::Instance.get())
    if (LevelInfoPanel* info = root->LevelInfoPanel.get()) info->TipAddCoin(addNum);
}

void LevelManager::UpdateDeadNumUI() {
  if (MissionStatePanel* s = StatePanel())
    if (auto* t = s->KillText) t->text = std::to_string(DeadEnemyNum) + " / " + std::to_string(TotalEnemyNum);
}

engine::Routine LevelManager::ZiDanShiJian() {
  co_await engine::Wait{kCompletionDelay};
  LevelComplete();
}

void LevelManager::LevelComplete() {
  // The player died in the completion delay: the lost screen is on its way instead.
  if (const GamePanelManager* root = GamePanelManager::Instance.get(); root && root->ResultRequested()) return;
  DataManager& data = DataManager::Instance();
  // Saturating, so the highest int does not overflow. The selected level itself stays as it was,
  // which AwardStars relies on.
  const int next = SaturatingAdd(data.LastSelectSceneLastSelectLevel(), 1);
  data.SetLastSelectSceneLevelLockState(next, false);
  const int scene = data.LastSelectScene();
  // Raised but never lowered: winning level 4 moves a maximum of 4 to 5, and replaying level 2
  // afterwards gives 3 and leaves it at 5.
  if (next > data.GetSelectScenePlayMaxLevel(scene)) data.SetSelectScenePlayMaxLevel(scene, next);
  AwardStars();
  onWon.Invoke();
  if (engine::SceneObject* touch = TouchCanvas.get()) touch->SetActive(false);
  if (GamePanelManager* root = GamePanelManager::Instance.get()) root->OnResultRequested();

  // Captures nothing and looks the UI root up when it runs, because the ad may end after the scene
  // has been torn down.
  if (!winCallback_)
    winCallback_ = [] {
      GamePanelManager* root = GamePanelManager::Instance.get();
      if (!root) return;  // the level scene is gone; nothing to show
      if (auto* win = root->MissionWinPanel.get()) win->Object().SetActive(true);
    };
  if (ManagerAds* ads = ManagerAds::Instance.get())
    ads->ShowInterstitial(winCallback_);
  else
    winCallback_();  // no ad layer in this run: straight on
}

void LevelManager::AwardStars() {
  const engine::SceneObject* player = playerObj_.get();
  const auto* p = player ? player->GetComponent<kit::PlayerController>() : nullptr;
  // Without a player to read the health from, the win still earns one star.
  starsEarned_ = p ? StarsForHealth(p->hitPoints, p->maxHitPoints) : 1;
  DataManager& data = DataManager::Instance();
  const int level = data.LastSelectSceneLastSelectLevel();
  // The save keeps the best result: a two-star win on a level with three stored leaves three
  // there, while starsEarned_ says 2.
  if (starsEarned_ > data.GetLastSelectSceneLevelStarCount(level)) data.SetLastSelectSceneLevelStarCount(level, starsEarned_);
}

}  // namespace game
