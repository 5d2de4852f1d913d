#pragma once
// The screens that end or interrupt a level: won, lost, passed, and the pause screen. The
// result screens fill their view once, when first shown; they grant nothing, the coins shown
// were paid kill by kill.
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menu/text_format.h"

namespace game {

// The four labels every result screen fills.
class ResultView : public engine::Panel {
 public:
  engine::Ref<engine::TextLabel> txtGetCoin;    // coins earned this level
  engine::Ref<engine::TextLabel> txtHeadShots;  // headshots this level
  engine::Ref<engine::TextLabel> txtKilled;     // kills this level
  engine::Ref<engine::TextLabel> txtLevel;      // the level, counted from 1

  void InitView();
};

class MissionWinPanel : public ResultView {
 public:
  void OnMenuClick();
  // Moves the selection to the next level and plays it, when it is unlocked.
  void OnNextLevelClick();

  void Created() override;
};

class MissionLosePanel : public ResultView {
 public:
  void OnMenuClick();
  void OnRestartClick();

  void Created() override;
};

// Only a scene that has it active shows it; its buttons make no sound.
class MissionPassPanel : public ResultView {
 public:
  void OnMenuClick();
  void OnRestartClick();

  void Created() override;
};

class PausePanel : public engine::Panel {
 public:
  void OnMenuClick();
  // Hides the pause screen; the level never stopped behind it.
  void OnResume();
  void OnReStart();

  void Enabled() override;
};

}  // namespace game
