#pragma once
// A two-button dialog: quit the game, or close the dialog. Neither button makes a sound.
#include "engine/ui.h"

namespace game {

class SharePanel : public engine::Panel {
 public:
  void OnQuitClick();
  void OnCancelClick();
};

}  // namespace game
