#pragma once
// The main hub: opens settings, store, spin and armoury, each with the cash bar.
#include "engine/ui.h"

namespace game {

class MainPanel : public engine::Panel {
 public:
  void OnSetClick();
  void OnStoreClick();
  void OnSpinClick();
  void OnWeaponClick();
  void OnPaiHangBangClick();  // leaderboard: not offered, only clicks
  void OnChengJIuClick();     // achievements: not offered, only clicks

  void Enabled() override;
};

}  // namespace game
