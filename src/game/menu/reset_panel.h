#pragma once
// The confirmation the reset key opens over any menu screen: erasing every saved value takes a
// second, deliberate press.
#include "engine/ui.h"

namespace game {

class ResetPanel : public engine::Panel {
 public:
  // Erases the save, seeds the starting weapons again and refreshes what shows saved values.
  void OnSureResetClick();
  // Leaves everything as it was.
  void OnResetCloseClick();

  // The error line written as the save is erased.
  static constexpr const char* kDeleteAllLogLine = "DeleteAll: every saved value erased (reset confirmed)";
};

}  // namespace game
