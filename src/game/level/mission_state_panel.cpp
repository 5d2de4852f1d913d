#include "game/level/mission_state_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/result_panels.h"
#include "game/services/manager_ads.h"
#include "kit/enemy_kinds.h"
#include "kit/events.h"
#include "kit/player.h"
#include "kit/weapons.h"

namespace game {
namespace {
constexpr float kHpBarTime = 0.5f;     // seconds the health bar stays after a hit
constexpr double kHitMarkTime = 0.2;   // seconds the hit mark stays
constexpr double kEdgeFlashTime = 0.35;

void SetText(engine::TextLabel* label, std::string_view text) {
  if (label && label->text != text) label->text = text;
}

// Numbers written into a buffer on the stack: setting a text that changed allocates nothing.
class NumberText {
 public:
  // A long long takes at most 20 characters, so "ammo / reserve" needs up to 43 of the 64. Neither
  // overload reports a lack of room, so a longer text needs a larger buffer.
  NumberText& Add(long long n) {
    end_ = std::to_chars(end_, buf_ + sizeof buf_, n).ptr;
    return *this;
  }
  NumberText& Add(std::string_view s) {
    end_ = std::copy(s.begin(), s.end(), end_);
    return *this;
  }
  // The view points into this object's own buffer. Callers use it within the same expression,
  // while the temporary still exists.
  std::string_view View() const { return {buf_, static_cast<size_t>(end_ - buf_)}; }

 private:
  char buf_[64];
  char* end_ = buf_;
};

// Called every frame, so it touches the object only when its state has to change.
void Show(const engine::Ref<engine::SceneObject>& mark, bool on) {
  if (auto* o = mark.get(); o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

void MissionStatePanel::Created() {
  cashListening_ = ListenToCash([this](int cash) { SetText(CoinsText, std::to_string(cash)); });
}

void MissionStatePanel::Follow(kit::PlayerController& p, kit::WeaponSet& w) {
  player = &p;
  weaponSet = &w;
  playListening_.Clear();
  playListening_ += p.onDeath.Connect([this] { SuccessEvent(); });
  playListening_ += w.onMonsterHit.Connect([this](const kit::MonsterHit& hit) {
    // While a boss lives its own bar holds the top, and the bar of the monster hit would lie on it.
    if (!kit::FindLivingBoss(GetEngine())) {
      if (!hit.kind.empty()) SetText(npcName, hit.kind);
      UpdateNPCHP(hit.hitPoints, hit.maxHitPoints);
    }
    ShowHitMark();
  });
  playListening_ += p.onHurt.Connect([this](const kit::PlayerHurt& hurt) {
    const kit::PlayerController* me = player.get();
    if (HeavyHit(hurt, me ? me->maxHitPoints : 0.0f)) FlashEdge();
  });
  playListening_ += p.onPickup.Connect([this](const kit::PickupTaken& taken) { ShowPickup(taken); });
}

bool MissionStatePanel::HeavyHit(const kit::PlayerHurt& hurt, float maxHitPoints) {
  if (!hurt.from || !(maxHitPoints > 0.0f)) return true;
  return hurt.amount >= kHeavyHitShare * maxHitPoints || hurt.hitPoints <= kLowHealthShare * maxHitPoints;
}

void MissionStatePanel::ShowPickup(const kit::PickupTaken& taken) {
  engine::TextLabel* label = PickupNotice.get();
  if (!label) return;
  std::string text = "+" + std::to_string(taken.amount);
  if (!taken.weapon.empty()) text += " " + taken.weapon;
  text += taken.what == "ammo" ? (taken.amount == 1 ? " round" : " rounds") : " " + taken.what;
  label->text = std::move(text);
  label->Object().SetActive(true);
  pickupUntil_ = GetEngine().Time().time + kPickupSeconds;
}

void MissionStatePanel::FirstFrame() {
  // The listener reports changes only, so the starting balance is written here.
  if (CoinsText) CoinsText->text = std::to_string(DataManager::Instance().Cash());
  if (engine::UIRect* bar = HpBar) {
    // The full width and left edge must be taken before UpdateVitals first resizes the bar. A bar
    // 200 wide centred at x = 100 has its left edge at 0; at half health it becomes 100 wide,
    // centred at 50.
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
  // Requested before the ad, so that a LevelComplete still waiting out its delay sees it and
  // returns instead of also declaring a win.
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
    // Held within what a long long can take: a huge or broken value must not overflow the cast.
    const float shown = p->hitPoints > 0 ? std::min(p->hitPoints, 1e15f) : 0.0f;
    const auto hp = static_cast<long long>(std::ceil(shown));
    if (!shown_.hpSet || shown_.hp != hp) {
      SetText(HpText, NumberText().Add(hp).View());
      shown_.hp = hp;
      shown_.hpSet = true;
    }
    if (engine::UIRect* bar = HpBar) {
      const float share = p->maxHitPoints > 0 ? std::clamp(p->hitPoints / p->maxHitPoints, 0.0f, 1.0f) : 0.0f;
      bar->sizeDelta.x = hpBarWidth_ * share;
      bar->Object().local.position.x = hpBarLeft_ + bar->sizeDelta.x / 2;
    }
  }
  const GamePanelManager* root = GamePanelManager::Instance.get();
  const kit::PlayerController* p = player.get();
  const kit::WeaponSet* set = weaponSet.get();
  const kit::Weapon* inHand = set ? set->Current() : nullptr;
  const bool playing = p && !p->Dead() && !(root && root->ResultRequested());
  if (p) Show(Crosshair, playing && !(p->zoomed && set && set->CurrentUsesZoom()));
  const bool dry = playing && inHand && inHand->ammo <= 0 && inHand->reserve <= 0;
  Show(NoAmmo, dry);
  // Low: a quarter of the magazine or less (and never a full one).
  const bool low = inHand && inHand->ammo * 4 <= inHand->magazineSize && inHand->ammo < inHand->magazineSize;
  Show(ReloadHint, playing && !dry && low && inHand->reserve > 0 && !set->Reloading() && !set->Switching());
  if (set) {
    const kit::Weapon* w = inHand;
    if (w && (!shown_.ammoSet || shown_.ammo != w->ammo || shown_.reserve != w->reserve)) {
      SetText(AmmoText, NumberText().Add(w->ammo).Add(" / ").Add(w->reserve).View());
      shown_.ammo = w->ammo;
      shown_.reserve = w->reserve;
      shown_.ammoSet = true;
    }
    if (!shown_.grenadesSet || shown_.grenades != set->Grenades()) {
      SetText(GrenadeText, NumberText().Add(set->Grenades()).View());
      shown_.grenades = set->Grenades();
      shown_.grenadesSet = true;
    }
  }
  // The count lives in the save: read again only after a write to it.
  const uint64_t writes = GetEngine().PrefsWrites();
  if (!shown_.medkitsSet || shown_.medkitsReadAt != writes) {
    shown_.medkitsReadAt = writes;
    const int medkits = DataManager::Instance().YiLiaoXiang();
    if (!shown_.medkitsSet || shown_.medkits != medkits) SetText(MedkitText, NumberText().Add(medkits).View());
    shown_.medkits = medkits;
    shown_.medkitsSet = true;
  }
  const engine::GameTime& t = GetEngine().Time();
  // A mark belongs to a moment of play: under the pause or an ad it goes rather than stand
  // frozen over the screen.
  if (t.Frozen()) hitMarkUntil_ = edgeFlashUntil_ = -1;
  const double now = t.time;
  if (now >= hitMarkUntil_) Show(HitMark, false);
  if (now >= edgeFlashUntil_) Show(EdgeFlash, false);
  if (now >= pickupUntil_)
    if (engine::TextLabel* label = PickupNotice.get(); label && label->Object().ActiveSelf()) label->Object().SetActive(false);
}

void MissionStatePanel::Frame() { UpdateVitals(); }

}  // namespace game
