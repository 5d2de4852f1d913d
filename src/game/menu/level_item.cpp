/*
 * Keeps a level button's lock, highlight, label and stars in step with its data, and passes a
 * click to its owner.
 */
#include "game/menu/level_item.h"

#include <string>

#include "engine/engine.h"
#include "game/data/data_manager.h"

namespace game {

void LevelItem::SetLock(bool lock) {
  Lock = lock;
  if (imgLock) imgLock->Object().SetActive(lock);
}

void LevelItem::SetSelect(bool select) {
  Select = select;
  if (imgSelect) imgSelect->Object().SetActive(select);
}

void LevelItem::SetLevelIndex(int levelIndex) {
  LevelIndex = levelIndex;
  if (txtLevelName) txtLevelName->text = "Lv." + std::to_string(static_cast<long long>(levelIndex) + 1);
  SetStarCount(LevelIndex);
}

// Only switches stars on, never off, so it relies on a fresh copy whose stars start hidden.
void LevelItem::SetStarCount(int levelIndex) {
  const int n = DataManager::Instance().GetLastSelectSceneLevelStarCount(levelIndex);
  for (int i = 0; i < n && i < static_cast<int>(StarList.size()); ++i)
    if (StarList[i]) StarList[i]->Object().SetActive(true);
}

// Call once per item: each call adds another handler to the button, and every handler runs the
// latest callback.
void LevelItem::InitEvent(ClickEvent callback) {
  OnLevelItemClick = std::move(callback);
  if (auto* button = Object().GetComponent<engine::Button>()) {
    engine::Ref<LevelItem> self(this);
    button->onClick.Add([self] {
      if (auto* item = self.get(); item && item->OnLevelItemClick) item->OnLevelItemClick(*item);
    });
  }
}

}  // namespace game
