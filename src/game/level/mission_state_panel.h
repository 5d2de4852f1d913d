#pragma once
// The level's status bar: cash, kills and headshots (written by the level manager), a
// short-lived enemy health bar, and the way to the lost screen.
#include <functional>

#include "engine/engine.h"
#include "engine/ui.h"

namespace game {

class MissionStatePanel : public engine::Panel {
 public:
  MissionStatePanel() { holdsPointer = false; }  // laid over play
  engine::Ref<engine::TextLabel> CoinsText;      // the player's whole cash balance
  engine::Ref<engine::TextLabel> HeadShotsText;  // headshots this level
  engine::Ref<engine::TextLabel> KillText;       // "kills / total"
  engine::Ref<engine::Slider> npcHP;             // enemy health, 0 to 1
  engine::TweenHandle npcHPAnim;                 // hides npcHP 0.5 s after the last hit

  // Shows the health bar of the enemy just hit, for 0.5 s after the last call.
  void UpdateNPCHP(float health, float maxhealth);
  // The player is dead: interstitial, then the lost screen.
  void SuccessEvent();

  void FirstFrame() override;

 private:
  std::function<void()> loseCallback_;  // one for every call
};

}  // namespace game
