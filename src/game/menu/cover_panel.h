#pragma once
// The title screen: Play opens the main hub; check-in and settings open over it.
#include "engine/ui.h"

namespace game {

class CoverPanel : public engine::Panel {
 public:
  void OnQianDaoClick();  // the check-in panel over the cover
  void OnSetClick();      // the settings panel over the cover

  void Enabled() override;
};

}  // namespace game
