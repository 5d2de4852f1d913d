#pragma once
// The screens that end or interrupt a level: won, lost, passed, and the pause screen. The
// result screens fill their view once, when first shown; they grant nothing, the coins shown
// were paid kill by kill.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menu/text_format.h"

namespace game {

// The four labels every result screen fills.
class ResultView : public engine::Panel {
 public:
  engine::TextLabel* txtGetCoin = nullptr;      // coins earned this level
  engine::TextLabel* txtHeadShots = nullptr;  // headshots this level
  engine::TextLabel* txtKilled = nullptr;       // kills this level
  engine::TextLabel* txtLevel = nullptr;        // the level, counted from 1
  engine::TextLabel* txtScore = nullptr;        // the run's score (game/progress/records.h); won screens only

  void InitView();
};

class MissionWinPanel : public ResultView {
 public:
  // The stars this win earned are shown, the rest hidden (the scene draws empty slots below).
  std::vector<engine::Image*> StarList;
  // "New record!": shown when this run entered the ten best.
  engine::SceneObject* NewRecord = nullptr;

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

// While it shows, the level's game time stands still (time scale 0); its own buttons work
// without game time.
class PausePanel : public engine::Panel {
 public:
  void OnMenuClick();
  // Hides the pause screen and gives back the time scale the level had.
  void OnResume();
  void OnReStart();
  // The settings, over this screen (which stays, and keeps the level paused).
  void OnSetClick();

  void Enabled() override;
  void Disabled() override;

 private:
  // Leaving the level: whatever comes next starts at time scale 1.
  void Leave();
  bool holding_ = false;    // this screen set the time scale to 0
  float resumeScale_ = 1;  // the level's scale before that
};

}  // namespace game
