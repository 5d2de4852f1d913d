#include "game/level/mission_state_panel.h"

#include <string>

#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/result_panels.h"
#include "game/services/manager_ads.h"

namespace game {
namespace {
constexpr float kHpBarTime = 0.5f;  // seconds the health bar stays after a hit
}

void MissionStatePanel::FirstFrame() {
  if (auto* t = CoinsText.get()) t->text = std::to_string(DataManager::Instance().Cash());
  if (auto* bar = npcHP.get()) {
    engine::SceneObject& o = bar->Object();
    // A tween that stays put: only its completion matters, as a restartable timer.
    npcHPAnim = GetEngine().GetTweens().MoveLocal(o, engine::TweenProperty::LocalY, o.local.position.y, kHpBarTime);
    engine::Ref<engine::SceneObject> target(&o);
    npcHPAnim->OnComplete([target] {
      if (auto* obj = target.get()) obj->SetActive(false);
    });
    npcHPAnim->SetAutoKill(false);
    npcHPAnim->Pause();
  }
}

void MissionStatePanel::UpdateNPCHP(float health, float maxhealth) {
  engine::Slider* bar = npcHP.get();
  if (!bar) return;
  bar->Object().SetActive(true);
  // A zero maximum would make the share undefined; such an enemy shows an empty bar.
  bar->SetValue(maxhealth > 0.0f ? health / maxhealth : 0.0f);
  if (npcHPAnim) npcHPAnim->Restart();
}

void MissionStatePanel::SuccessEvent() {
  if (!loseCallback_)
    loseCallback_ = [] {
      if (LevelManager* level = LevelManager::Instance.get())
        if (auto* touch = level->TouchCanvas.get()) touch->SetActive(false);
      if (GamePanelManager* root = GamePanelManager::Instance.get())
        if (auto* lose = root->MissionLosePanel.get()) lose->Object().SetActive(true);
    };
  if (ManagerAds* ads = ManagerAds::Instance.get())
    ads->ShowInterstitial(loseCallback_);
  else
    loseCallback_();
}

}  // namespace game
