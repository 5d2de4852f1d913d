#pragma once
// The scene chooser: one button per scene; leads on to the level list, the hub or settings.
#include <vector>

#include "engine/ref.h"
#include "engine/ui.h"

namespace game {

class SceneItem : public engine::Component {
 public:
  int SceneIndex = -1;             // set per button in the scene
  engine::Image* Select = nullptr;  // the highlight

  void UpdateSelect(bool selected);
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

  void Created() override;
  void FirstFrame() override;
};

}  // namespace game
