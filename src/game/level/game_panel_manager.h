#pragma once
// The level scene's UI root: every part of the level reaches the HUD panels, the mini-map and
// the result and pause screens through its Instance.
#include "engine/engine.h"

namespace game {

class ControllerPanel;
class LevelInfoPanel;
class MiniMapPanel;
class MissionLosePanel;
class MissionStatePanel;
class MissionWinPanel;
class PausePanel;
class SetPanel;

class GamePanelManager : public engine::Component {
 public:
  // The level UI root created last.
  static inline engine::Ref<GamePanelManager> Instance;

  // Set by the scene; each field bears its panel's class name.
  engine::Ref<game::ControllerPanel> ControllerPanel;
  engine::Ref<game::LevelInfoPanel> LevelInfoPanel;
  engine::Ref<game::MiniMapPanel> MiniMapPanel;
  engine::Ref<game::MissionLosePanel> MissionLosePanel;
  engine::Ref<game::MissionStatePanel> MissionStatePanel;
  engine::Ref<game::MissionWinPanel> MissionWinPanel;
  engine::Ref<game::PausePanel> PausePanel;
  // The pause button on the screen (the touch layer's own stays off it): away once the level is over.
  engine::Ref<engine::SceneObject> PauseButton;
  engine::Ref<game::SetPanel> SetPanel;  // over the pause screen


  // Interstitial first, then the pause screen (the touch controls are away meanwhile).
  void OnClickPause();
  // The settings over the pause screen, and back to it.
  void OnSetClick();
  void OnSetBackClick();

  // A won or lost screen was asked for: the level is over, so the pause screen and the pause
  // button go, and neither pause button does anything any more.
  void OnResultRequested();
  bool ResultRequested() const { return resultRequested_; }

  void Created() override;
  void FirstFrame() override;
  // Escape is the Pause button while the level plays, Resume on the pause screen and Back on
  // the settings; nothing while the settings wait for a key.
  void Frame() override;

 private:
  bool resultRequested_ = false;
};

}  // namespace game
