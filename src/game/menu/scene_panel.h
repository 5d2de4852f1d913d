#pragma once
// The scene chooser: one button per scene (an arena of the catalogue) with its picture, its
// stars so far and its lock; opened from the level list, it leads back to it, the hub or settings.
#include <vector>

#include "engine/ref.h"
#include "engine/ui.h"

namespace game {

class SceneItem : public engine::Component {
 public:
  int SceneIndex = -1;             // set per button in the scene
  engine::Image* Select = nullptr;  // the highlight
  engine::Image* Lock = nullptr;    // shown while the scene is locked
  engine::TextLabel* txtStars = nullptr;  // the scene's stars so far

  bool Locked = false;
  void UpdateSelect(bool selected);
  // Reads the scene's lock and stars afresh.
  void UpdateProgress();
};

class ScenePanel : public engine::Panel {
 public:
  // Scene content.
  engine::Button* Play = nullptr;  // shown once a scene is chosen
  engine::TextLabel* txtCash = nullptr;

  std::vector<engine::Ref<SceneItem>> SceneItems;  // the active buttons, in hierarchy order

  void OnSceneClick(SceneItem& item);
  void OnPlayClick();
  void OnBackClick();
  void OnSetClick();
  void OnWeaponsClick();
  void OnFreeCashClick() {}
  void OnRankClick(SceneItem& /*item*/) {}
  void UpdateSceneSelect();

  // A scene opens once kLevelsToOpenNextArena levels of the arena before it in the catalogue
  // are won; the first, and a scene no arena stands for, are always open.
  static bool IsSceneLocked(int sceneIndex);
  // The stars won in the scene's levels so far.
  static int SceneStars(int sceneIndex);

  void Created() override;
  void Enabled() override;
  void FirstFrame() override;
};

}  // namespace game
