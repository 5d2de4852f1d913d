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

  int CurrPage = 0;
  std::vector<engine::Ref<LevelItem>> Items;  // the page on screen, in level order

  void InitLevelItem();
  void OnNextPageClick();
  void OnPrePageClick();
  void OnLevelClick(LevelItem& item);

  void Created() override;
  void Enabled() override;
};

}  // namespace game
