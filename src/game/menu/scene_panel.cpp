/*
 * Lets the player pick a scene and leads on to other menu panels. The choice lives in DataManager,
 * not in the panel: a click stores the item's SceneIndex, and UpdateSceneSelect reads it back to
 * light the matching button. Play, Back and Set show their target through MenuPanelManager and
 * then hide this panel.
 */
#include "game/menu/scene_panel.h"

#include <string>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/menu/level_panel.h"
#include "game/menu/main_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/set_panel.h"

namespace game {

void SceneItem::UpdateSelect(bool selected) {
  if (Select) Select->Object().SetActive(selected);
}

void ScenePanel::Created() {
  // Shown once; the chooser does not follow later cash changes.
  if (txtCash) txtCash->text = std::to_string(DataManager::Instance().Cash());
}

void ScenePanel::FirstFrame() {
  // Emptied first, so running this again cannot list a button twice.
  SceneItems.clear();
  for (SceneItem* item : Object().GetComponentsInChildren<SceneItem>(false)) SceneItems.emplace_back(item);
  UpdateSceneSelect();
}

void ScenePanel::OnSceneClick(SceneItem& item) {
  DataManager::Instance().SetLastSelectScene(item.SceneIndex);
  if (Play) Play->Object().SetActive(true);
  UpdateSceneSelect();
}

void ScenePanel::OnPlayClick() {
  if (auto* m = MenuPanelManager::Instance.get()) ShowPanel(m->LevelPanel.get());
  Object().SetActive(false);
}

void ScenePanel::OnBackClick() {
  if (auto* m = MenuPanelManager::Instance.get()) ShowPanel(m->MainPanel.get());
  Object().SetActive(false);
}

void ScenePanel::OnSetClick() {
  if (auto* m = MenuPanelManager::Instance.get()) ShowPanel(m->SetPanel.get());
  Object().SetActive(false);
}

void ScenePanel::OnWeaponsClick() { Object().SetActive(false); }

void ScenePanel::UpdateSceneSelect() {
  const int scene = DataManager::Instance().LastSelectScene();
  // A stored index that matches no item turns every highlight off.
  for (auto& ref : SceneItems)
    if (auto* item = ref.get()) item->UpdateSelect(item->SceneIndex == scene);
}

}  // namespace game
