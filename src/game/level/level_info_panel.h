#pragma once
// The rising "+N Coin" tip over the HUD after each payment.
#include "engine/engine.h"
#include "engine/ui.h"

namespace game {

class LevelInfoPanel : public engine::Panel {
 public:
  LevelInfoPanel() { holdsPointer = false; }  // laid over play
  engine::TweenHandle AddCoinAnim;             // the rise; restarted for every tip
  engine::TextLabel* txtAddCoin = nullptr;

  void TipAddCoin(int coin);

  void FirstFrame() override;
};

}  // namespace game
