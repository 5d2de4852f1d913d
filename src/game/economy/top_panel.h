#pragma once
// The cash bar at the top of the menu screens, with free cash for a rewarded video.
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace game {

class TopPanel : public engine::Panel {
 public:
  // Scene content.
  engine::TextLabel* txtCash = nullptr;
  engine::Image* LockImg = nullptr;  // its object shows while no rewarded video is ready

  // Writes the stored cash into txtCash: on every showing and at every "cash changed".
  void UpdateCash();
  // Free-coin button: +6000 cash once a rewarded video has finished (or at once without one).
  void OnFreeCoinClick();

  static constexpr int kFreeCoinCash = 6000;
  static constexpr double kLockPollSeconds = 3.0;

  void Created() override;
  void Enabled() override;

 private:
  void PollLock();
  engine::Connection cashListening_;
};

}  // namespace game
