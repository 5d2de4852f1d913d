#include "game/level/player_items.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/data/settings.h"
#include "kit/player.h"
#include "kit/weapons.h"

namespace game {
namespace {
// Sensitivities kept inside what the settings slider offers; below the floor the view would
// hardly turn at all.
constexpr float kMinSensitivity = 0.02f, kMaxSensitivity = 1.0f;
constexpr float kHeaviestSmoothing = 0.25f;  // seconds, at SmoothSpeed 1
}  // namespace

int StartMaxHp() {
  const DataManager& data = DataManager::Instance();
  // std::clamp needs its upper bound to be no lower than the lower one, so LimitMaxHP must be at
  // least 1.
  return std::clamp(data.CurrMaxHP(), 1, data.LimitMaxHP());
}

float LookScaleFor(float sensitivity) {
  // NaN would pass through std::clamp unchanged, so non-finite settings become the default. A
  // setting of 0.58 gives a scale of 2.
  if (!std::isfinite(sensitivity)) sensitivity = kBaseSensitivity;
  return std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity) / kBaseSensitivity;
}

float LookSmoothingFor(float smoothSpeed) {
  if (!std::isfinite(smoothSpeed)) return 0;
  return std::clamp(smoothSpeed, 0.0f, 1.0f) * kHeaviestSmoothing;
}

void ApplySavedPlayer(kit::PlayerController& player) {
  player.maxHitPoints = static_cast<float>(StartMaxHp());
  player.hitPoints = player.maxHitPoints;
  ApplySavedControls(player);
}

void ApplySavedControls(kit::PlayerController& player) {
  const DataManager& data = DataManager::Instance();
  player.lookScale = LookScaleFor(data.Sensitivity());
  player.lookSmoothing = LookSmoothingFor(data.SmoothSpeed());
  player.zoomToggles = data.ZoomToggles();
  player.invertLook = data.Get(save::kInvertY);
  player.fieldOfView = VerticalFieldOfView(data.Get(save::kFieldOfView));
}

void SwitchWhenEmpty(kit::WeaponSet& set) {
  // Lives as long as the set, whose own signal holds it.
  set.onOutOfAmmo.Add([&set](const kit::OutOfAmmo&) {
    if (DataManager::Instance().SwitchWhenEmpty()) set.SwitchToLoaded();
  });
}

void TieGrenadesToSave(kit::WeaponSet& set) {
  set.SetGrenades(DataManager::Instance().ZhaDan());
  // Lives as long as the set: the save follows every grenade it throws.
  set.onGrenadeThrown.Add([](const kit::GrenadeThrown&) {
    DataManager& data = DataManager::Instance();
    data.SetZhaDan(data.ZhaDan() - 1);
  });
}

bool UseMedkit(kit::PlayerController& player) {
  DataManager& data = DataManager::Instance();
  if (data.YiLiaoXiang() <= 0 || player.GetEngine().Time().Frozen()) return false;
  // The kit is spent only after Heal reports success, so a refused heal costs nothing.
  if (!player.Heal(kMedkitHeal)) return false;
  data.SetYiLiaoXiang(data.YiLiaoXiang() - 1);
  return true;
}

int StarsForHealth(float health, float maxHealth) {
  if (!(maxHealth > 0)) return 1;
  // At a maximum of 100, 67 health gives 201 against 200 and earns 3 stars; 66 earns 2, and 33
  // gives 99 against 100 and earns 1.
  if (health * 3 >= maxHealth * 2) return 3;
  if (health * 3 >= maxHealth) return 2;
  return 1;
}

}  // namespace game
