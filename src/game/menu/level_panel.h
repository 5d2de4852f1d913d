#pragma once
// The level list: one page of level buttons of the selected scene, with page buttons.
#include <vector>

#include "engine/ref.h"
#include "engine/ui.h"
#include "game/menu/level_item.h"

namespace game {

class LevelPanel : public engine::Panel {
 public:
  // Scene content.
  engine::SceneObject* Container = nullptr;
  engine::SceneObject* LevelItemTemplate = nullptr;  // carries a LevelItem
  engine::SceneObject* PrePage = nullptr;
  engine::SceneObject* NextPage = nullptr;
  int SplitLevel = 10;  // levels per page, at least 1
  engine::TextLabel* txtArena = nullptr;  // the selected scene's arena, on the chooser's button

  int CurrPage = 0;
  std::vector<engine::Ref<LevelItem>> Items;  // the page on screen, in level order

  void InitLevelItem();
  void OnNextPageClick();
  void OnPrePageClick();
  void OnLevelClick(LevelItem& item);
  // Opens the arena chooser (the scene panel) in place of the list.
  void OnArenaClick();

  void Created() override;
  void Enabled() override;

 private:
  int pagedScene_ = 0;  // the scene CurrPage was worked out for
};

}  // namespace game
