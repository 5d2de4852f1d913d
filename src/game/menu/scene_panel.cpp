/*
 * Lets the player pick an arena and keeps its buttons in step with the saved progress. Enabled
 * rereads the buttons' locks and stars, and OnSceneClick relies on the lock read then. A choice
 * goes into DataManager as the last selected scene, and UpdateSceneSelect reads it back from there
 * to move the highlight. The static lock and star queries work from the save and the catalogue,
 * without a panel.
 */
#include "game/menu/scene_panel.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/menu/level_panel.h"
#include "game/menu/main_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/set_panel.h"

namespace game {

void SceneItem::UpdateSelect(bool selected) {
  if (Select) Select->Object().SetActive(selected);
}

void SceneItem::UpdateProgress() {
  Locked = ScenePanel::IsSceneLocked(SceneIndex);
  if (Lock) Lock->Object().SetActive(Locked);
  if (txtStars) txtStars->text = std::to_string(ScenePanel::SceneStars(SceneIndex));
}

bool ScenePanel::IsSceneLocked(int sceneIndex) {
  const std::vector<ArenaData>& arenas = Catalogue::Current().arenas;
  // Starts at 1 because the arena at 0 has none before it to win; that one and a scene missing
  // from the catalogue fall through to false.
  for (size_t i = 1; i < arenas.size(); ++i)
    if (arenas[i].sceneIndex == sceneIndex)
      return DataManager::Instance().GetSelectScenePlayMaxLevel(arenas[i - 1].sceneIndex) < kLevelsToOpenNextArena;
  return false;
}

int ScenePanel::SceneStars(int sceneIndex) {
  // Stars are only won on levels played, which all lie below the furthest one (read up to a
  // bound no player reaches, so a forged furthest level costs no more).
  constexpr int kMostLevelsRead = 5000;
  const DataManager& data = DataManager::Instance();
  long long stars = 0;
  // The furthest level is included, and a negative saved count adds nothing: 3, 2 and -1 on levels
  // 0 to 2 make 5.
  for (int level = 0, last = std::min(data.GetSelectScenePlayMaxLevel(sceneIndex), kMostLevelsRead); level <= last; ++level)
    stars += std::max(0, data.Get(save::kLevelStarCount, sceneIndex, level));
  // Summed in 64 bits and capped on return, since large saved values could exceed an int.
  return static_cast<int>(std::min<long long>(stars, std::numeric_limits<int>::max()));
}

// MarkPanelShown is not called here, so Back and Play still act on the panel recorded before the
// chooser opened.
void ScenePanel::Enabled() {
  for (SceneItem* item : Object().GetComponentsInChildren<SceneItem>(false)) item->UpdateProgress();
}

void ScenePanel::Created() {
  // Shown once; the chooser does not follow later cash changes.
  if (txtCash) txtCash->text = std::to_string(DataManager::Instance().Cash());
}

void ScenePanel::FirstFrame() {
  SceneItems.clear();
  for (SceneItem* item : Object().GetComponentsInChildren<SceneItem>(false)) SceneItems.emplace_back(item);
  UpdateSceneSelect();
}

void ScenePanel::OnSceneClick(SceneItem& item) {
  if (item.Locked) return;  // a locked arena is not chosen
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
  // Each button is set either way, so the former highlight goes out as the new one lights.
  for (auto& ref : SceneItems)
    if (auto* item = ref.get()) item->UpdateSelect(item->SceneIndex == scene);
}

}  // namespace game
