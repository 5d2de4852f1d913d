/*
 * Builds one page of level buttons for the selected scene and rebuilds it whenever the panel is
 * enabled or the page turns. The selection and the locks live in DataManager, so they outlast the
 * buttons, which are destroyed and copied afresh from the template. A click comes back through
 * each item's callback to OnLevelClick, which moves the highlight and stores the choice.
 */
#include "game/menu/level_panel.h"

#include "engine/engine.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/menu/grid_layout.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/scene_panel.h"

namespace game {

void LevelPanel::Created() {
  // Open on the page that holds the newest unlocked level; paging then lasts the scene's life.
  const int split = SplitLevel < 1 ? 1 : SplitLevel;
  // Whole-number division gives the page: level index 23 at 10 a page is page 2, which holds
  // indexes 20 to 29.
  CurrPage = DataManager::Instance().LastSelectScenePlayMaxLevel() / split;
  pagedScene_ = DataManager::Instance().LastSelectScene();
}

void LevelPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Level);
  // Another arena chosen: its list opens on the page of its own newest level.
  DataManager& data = DataManager::Instance();
  // With the scene unchanged, CurrPage is left alone and the list reopens on the page last turned
  // to.
  if (data.LastSelectScene() != pagedScene_) {
    pagedScene_ = data.LastSelectScene();
    CurrPage = data.LastSelectScenePlayMaxLevel() / (SplitLevel < 1 ? 1 : SplitLevel);
  }
  if (txtArena) txtArena->text = "ARENA: " + Catalogue::Current().ArenaOf(pagedScene_).name;
  InitLevelItem();
}

void LevelPanel::OnArenaClick() {
  PlayClick();
  auto* m = MenuPanelManager::Instance.get();
  // Without a chooser to open, the list stays up instead of closing onto nothing.
  if (!m || !m->ScenePanel.get()) return;
  ShowPanel(m->ScenePanel.get());
  HidePanel(this);
}

void LevelPanel::InitLevelItem() {
  for (auto& item : Items)
    if (auto* i = item.get()) GetEngine().Destroy(i->Object());
  Items.clear();
  if (!LevelItemTemplate || !Container) return;

  DataManager& data = DataManager::Instance();
  const int sel = data.LastSelectSceneLastSelectLevel();
  const int split = SplitLevel < 1 ? 1 : SplitLevel;
  const long long first = static_cast<long long>(CurrPage) * split;
  engine::Ref<LevelPanel> self(this);
  for (long long i = first; i < first + split; ++i) {
    const int index = static_cast<int>(i);
    engine::SceneObject& copy = GetEngine().CopyTemplate(*LevelItemTemplate, Container);
    copy.name = "LevelItem-" + std::to_string(i - first);
    copy.SetActive(true);
    auto* item = copy.GetComponent<LevelItem>();
    if (!item) continue;
    item->SetSelect(index == sel);
    item->SetLevelIndex(index);
    // The callback holds a Ref, not a bare pointer, so a click that outlives the panel does
    // nothing.
    item->InitEvent([self](LevelItem& clicked) {
      if (auto* panel = self.get()) panel->OnLevelClick(clicked);
    });
    // Must come before the lock is read below, so that the first level's button is open even if
    // its stored state was locked.
    if (index == 0) data.SetLastSelectSceneLevelLockState(0, false);
    item->SetLock(data.GetLastSelectSceneLevelLockState(index));
    Items.emplace_back(item);
  }
  if (auto* grid = Container->GetComponent<GridLayout>()) grid->Arrange();
  // OnPrePageClick subtracts without checking, so hiding its button on page 0 is what keeps
  // CurrPage from going negative.
  if (PrePage) PrePage->SetActive(first > 0);
}

void LevelPanel::OnNextPageClick() {
  PlayClick();
  ++CurrPage;
  InitLevelItem();
}

void LevelPanel::OnPrePageClick() {
  PlayClick();
  --CurrPage;
  InitLevelItem();
}

void LevelPanel::OnLevelClick(LevelItem& item) {
  PlayClick();
  // A locked level still clicks audibly but leaves the highlight and the stored choice as they
  // were.
  if (item.Lock) return;
  for (auto& other : Items)
    if (auto* i = other.get()) i->SetSelect(false);
  item.SetSelect(true);
  DataManager::Instance().SetLastSelectSceneLastSelectLevel(item.LevelIndex);
}

}  // namespace game
