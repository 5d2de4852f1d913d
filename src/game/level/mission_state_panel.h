#pragma once
// The level's status bar: cash, kills and headshots (written by the level manager), a
// short-lived enemy health bar, and the way to the lost screen.
#include <functional>

#include "engine/engine.h"
#include "engine/signal.h"
#include "engine/ui.h"

namespace kit {
class PlayerController;
class WeaponSet;
struct PickupTaken;
struct PlayerHurt;
}  // namespace kit

namespace game {

class MissionStatePanel : public engine::Panel {
 public:
  MissionStatePanel() { holdsPointer = false; }  // laid over play

  // The player's vitals, written on the frame they change. Set through Follow.
  engine::Ref<kit::PlayerController> player;
  engine::Ref<kit::WeaponSet> weaponSet;
  // Shows the vitals of this player and weapon set and hears what happens to them, for as
  // long as the panel lives: a hit on a monster shows its health and the hit mark, a heavy blow
  // on the player flashes the edge (the hit arcs show every blow's side), what the player takes
  // from the ground shows for a moment, the player's death leads to the lost screen.
  void Follow(kit::PlayerController& p, kit::WeaponSet& w);
  engine::TextLabel* HpText = nullptr;       // health, rounded up
  engine::TextLabel* AmmoText = nullptr;     // "magazine / reserve" of the weapon in hand
  engine::TextLabel* GrenadeText = nullptr;  // grenades in hand
  engine::TextLabel* MedkitText = nullptr;   // medical kits in hand
  // The health bar's fill: its width is the health share of the width it has at the start,
  // shrinking towards its left end.
  engine::UIRect* HpBar = nullptr;
  // Marks over the view, outside this panel: the crosshair unless a scope is up, a hit mark
  // after a hit on a monster, the edge flash after a heavy hit on the player; the pause or an
  // ad puts both marks away.
  engine::Ref<engine::SceneObject> Crosshair;
  engine::Ref<engine::SceneObject> HitMark;
  engine::Ref<engine::SceneObject> EdgeFlash;
  // Words by the crosshair: "NO AMMO" while the weapon in hand has no round left at all,
  // "RELOAD" while its magazine is low and rounds wait in reserve (not while it reloads).
  engine::Ref<engine::SceneObject> NoAmmo;
  engine::Ref<engine::SceneObject> ReloadHint;
  // What the player just took from the ground ("+24 M1911 rounds"), for kPickupSeconds.
  engine::Ref<engine::TextLabel> PickupNotice;
  static constexpr double kPickupSeconds = 2.0;
  // A blow is heavy, and flashes the edge, when it takes this share of the maximum health or
  // more, when it leaves this little, or when it came from nowhere the arcs could point to.
  static constexpr float kHeavyHitShare = 0.12f;
  static constexpr float kLowHealthShare = 0.25f;
  static bool HeavyHit(const kit::PlayerHurt& hurt, float maxHitPoints);

  engine::TextLabel* CoinsText = nullptr;      // the player's whole cash balance
  engine::TextLabel* HeadShotsText = nullptr;  // headshots this level
  engine::TextLabel* KillText = nullptr;       // "kills / total"
  engine::Slider* npcHP = nullptr;             // enemy health, 0 to 1
  engine::TextLabel* npcName = nullptr;        // whose health it is: the kind of the monster hit
  engine::TweenHandle npcHPAnim;               // hides npcHP 0.5 s after the last hit

  // Shows the health bar of the enemy just hit, for 0.5 s after the last call.
  void UpdateNPCHP(float health, float maxhealth);
  // The player is dead: interstitial, then the lost screen.
  void SuccessEvent();
  void ShowHitMark();
  void FlashEdge();
  void ShowPickup(const kit::PickupTaken& taken);
  // Writes the vitals and the marks from the player and the weapon set.
  void UpdateVitals();

  void Created() override;
  void FirstFrame() override;
  void Frame() override;

 private:
  engine::Connection cashListening_;  // CoinsText follows every "cash changed"
  engine::Connections playListening_;  // the player's and the weapon set's events
  std::function<void()> loseCallback_;  // one for every call
  double hitMarkUntil_ = -1, edgeFlashUntil_ = -1;  // game times the marks go
  double pickupUntil_ = -1;
  float hpBarWidth_ = 0, hpBarLeft_ = 0;              // the full bar
  // The numbers the vitals texts show now: a frame whose numbers are the same formats nothing.
  struct Shown {
    long long hp = -1, ammo = -1, reserve = -1, grenades = -1, medkits = -1;
    uint64_t medkitsReadAt = 0;  // the save's write count when medkits was read
    bool hpSet = false, ammoSet = false, grenadesSet = false, medkitsSet = false;
  } shown_;
};

}  // namespace game
