#pragma once
// The quit confirmation over the cover; Back dismisses it.
#include "engine/ui.h"

namespace game {

class ExitPanel : public engine::Panel {
 public:
  void OnYesClick();

  void Enabled() override;
};

}  // namespace game
