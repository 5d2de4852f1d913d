#pragma once
// The touch-control panel: touch tips shown once a day, the sniper controls and a pause
// button that opens the pause screen at once.
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace kit {
class PlayerController;
}

namespace game {

class ControllerPanel : public engine::Panel {
 public:
  ControllerPanel() { holdsPointer = false; }  // laid over play
  std::vector<engine::TextLabel*> TipCount;    // the touch tips
  engine::Image* JJBG = nullptr;               // backdrop of the sniper controls
  engine::Slider* JJHDT = nullptr;             // sniper zoom slider
  engine::Ref<kit::PlayerController> player;  // whom the medical kit heals

  void OnPauseClick();
  // Uses a medical kit (also the H key while the touch controls are up).
  void OnYiLiaoXiangClick();
  // Shows the sniper controls while a scoped weapon is zoomed in.
  void SetJuJiState(bool state);

  // True from the day's first level start until the tips have been shown and hidden again.
  bool TipsPending() const { return tipsPending_; }

  void Enabled() override;
  void FirstFrame() override;
  void Frame() override;

 private:
  engine::Routine TipSequence();
  void ShowTips(bool on);

  bool tipsPending_ = false;
  bool tipsShown_ = false;
  double tipsShowAt_ = 0, tipsHideAt_ = 0;  // game times of the two steps
};

}  // namespace game
