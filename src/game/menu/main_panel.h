#pragma once
// The main hub: opens settings, store, spin, armoury, the achievements and the records, each
// with the cash bar.
#include "engine/ui.h"

namespace game {

class MainPanel : public engine::Panel {
 public:
  void OnSetClick();
  void OnStoreClick();
  void OnSpinClick();
  void OnWeaponClick();
  void OnPaiHangBangClick();  // the player's own records (RecordsPanel)
  void OnChengJIuClick();     // the achievements (AchievementsPanel)

  void Enabled() override;
};

}  // namespace game
