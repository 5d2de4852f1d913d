#include "game/level/game_panel_manager.h"

#include "engine/ui.h"
#include "game/level/controller_panel.h"
#include "game/level/mini_map.h"
#include "game/level/mission_state_panel.h"
#include "game/level/result_panels.h"
#include "game/menu/set_panel.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_analytics.h"
#include "game/services/manager_sound.h"
#include "kit/actions.h"

namespace game {
namespace {
constexpr uint64_t kMusicDelay = 5;  // seconds before the level music starts
}

void GamePanelManager::Created() {
  Instance = engine::Ref<GamePanelManager>(this);
  ManagerAnalytics::Instance().LogEvent("LoadedMapScene");
  if (auto* p = MissionStatePanel.get()) p->Object().SetActive(true);
  if (auto* p = MiniMapPanel.get()) p->Object().SetActive(true);
}

void GamePanelManager::FirstFrame() {
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayGameBlackGroup(kMusicDelay);
}

void GamePanelManager::Frame() {
  engine::Engine& e = GetEngine();
  // Under an ad no key acts, as in the window, where the ad has the keyboard.
  if (!kit::Controls().Down(e.GetInput(), kit::Action::Pause) || e.Time().suspended) return;
  if (game::SetPanel::TakesKeys(e)) return;
  if (auto* settings = SetPanel.get(); settings && settings->Object().ActiveInHierarchy()) {
    OnSetBackClick();
    return;
  }
  if (auto* pause = PausePanel.get(); pause && pause->Object().ActiveInHierarchy()) {
    pause->OnResume();
    return;
  }
  // The result lock is OnClickPause's own.
  if (!e.Time().Frozen()) OnClickPause();
}

void GamePanelManager::OnResultRequested() {
  resultRequested_ = true;
  if (auto* p = SetPanel.get()) p->Object().SetActive(false);
  if (auto* p = PausePanel.get()) p->Object().SetActive(false);
  // Off the screen only: a click that reaches it still meets the lock above.
  if (engine::SceneObject* b = PauseButton.get())
    if (auto* rect = b->GetComponent<engine::UIRect>()) rect->shown = false;
}

void GamePanelManager::OnSetClick() {
  if (resultRequested_) return;
  if (auto* p = SetPanel.get()) p->Object().SetActive(true);
}

void GamePanelManager::OnSetBackClick() {
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayNormalClick();
  if (auto* p = SetPanel.get()) p->Object().SetActive(false);
}

void GamePanelManager::OnClickPause() {
  if (resultRequested_) return;
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayNormalClick();
  if (auto* c = ControllerPanel.get()) c->Object().SetActive(false);
  engine::Ref<GamePanelManager> self(this);
  auto showPause = [self] {
    GamePanelManager* root = self.get();
    if (!root) return;  // the level was left while the ad ran
    if (root->resultRequested_) return;  // the level ended meanwhile
    if (auto* c = root->ControllerPanel.get()) c->Object().SetActive(true);
    if (auto* p = root->PausePanel.get()) p->Object().SetActive(true);
  };
  if (auto* ads = ManagerAds::Instance.get())
    ads->ShowInterstitial(showPause);
  else
    showPause();
}

}  // namespace game
