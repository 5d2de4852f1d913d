#include "game/level/mission_state_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/result_panels.h"
#include "game/services/manager_ads.h"
#include "kit/player.h"
#include "kit/weapons.h"

namespace game {
namespace {
constexpr float kHpBarTime = 0.5f;     // seconds the health bar stays after a hit
constexpr double kHitMarkTime = 0.2;   // seconds the hit mark stays
constexpr double kEdgeFlashTime = 0.35;

void SetText(engine::TextLabel* label, const std::string& text) {
  if (label && label->text != text) label->text = text;
}

void Show(const engine::Ref<engine::SceneObject>& mark, bool on) {
  if (auto* o = mark.get(); o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

void MissionStatePanel::Created() {
  cashListening_ = ListenToCash([this](int cash) { SetText(CoinsText, std::to_string(cash)); });
}

void MissionStatePanel::FirstFrame() {
  if (CoinsText) CoinsText->text = std::to_string(DataManager::Instance().Cash());
  if (engine::UIRect* bar = HpBar) {
    hpBarWidth_ = bar->sizeDelta.x;
    hpBarLeft_ = bar->Object().local.position.x - hpBarWidth_ / 2;
  }
  UpdateVitals();
  if (engine::Slider* bar = npcHP) {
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
  engine::Slider* bar = npcHP;
  if (!bar) return;
  bar->Object().SetActive(true);
  // A zero maximum would make the share undefined; such an enemy shows an empty bar.
  bar->SetValue(maxhealth > 0.0f ? health / maxhealth : 0.0f);
  if (npcHPAnim) npcHPAnim->Restart();
}

void MissionStatePanel::SuccessEvent() {
  if (GamePanelManager* root = GamePanelManager::Instance.get()) root->OnResultRequested();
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

void MissionStatePanel::ShowHitMark() {
  hitMarkUntil_ = GetEngine().Time().time + kHitMarkTime;
  Show(HitMark, true);
}

void MissionStatePanel::FlashEdge() {
  edgeFlashUntil_ = GetEngine().Time().time + kEdgeFlashTime;
  Show(EdgeFlash, true);
}

void MissionStatePanel::UpdateVitals() {
  if (const kit::PlayerController* p = player.get()) {
    SetText(HpText, std::to_string(static_cast<long long>(std::ceil(std::max(p->hitPoints, 0.0f)))));
    if (engine::UIRect* bar = HpBar) {
      const float share = p->maxHitPoints > 0 ? std::clamp(p->hitPoints / p->maxHitPoints, 0.0f, 1.0f) : 0.0f;
      bar->sizeDelta.x = hpBarWidth_ * share;
      bar->Object().local.position.x = hpBarLeft_ + bar->sizeDelta.x / 2;
    }
    const GamePanelManager* root = GamePanelManager::Instance.get();
    Show(Crosshair, !p->zoomed && !p->Dead() && !(root && root->ResultRequested()));
  }
  if (const kit::WeaponSet* set = weaponSet.get()) {
    if (const kit::Weapon* w = set->Current())
      SetText(AmmoText, std::to_string(w->ammo) + " / " + std::to_string(w->reserve));
    SetText(GrenadeText, std::to_string(set->Grenades()));
  }
  SetText(MedkitText, std::to_string(DataManager::Instance().YiLiaoXiang()));
  const double now = GetEngine().Time().time;
  if (now >= hitMarkUntil_) Show(HitMark, false);
  if (now >= edgeFlashUntil_) Show(EdgeFlash, false);
}

void MissionStatePanel::Frame() { UpdateVitals(); }

}  // namespace game
