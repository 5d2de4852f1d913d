#pragma once
// One numbered level button of the level list, with its lock, highlight and stars.
#include <functional>
#include <vector>

#include "engine/ui.h"

namespace game {

class LevelItem : public engine::Component {
 public:
  using ClickEvent = std::function<void(LevelItem&)>;

  int LevelIndex = -1;  // 0-based within the selected scene
  bool Lock = false;
  bool Select = false;
  // Scene content (the template's children).
  engine::Image* imgLock = nullptr;
  engine::Image* imgSelect = nullptr;
  engine::TextLabel* txtLevelName = nullptr;
  std::vector<engine::Image*> StarList;  // hidden in the template

  void SetLock(bool lock);
  void SetSelect(bool select);
  void SetLevelIndex(int levelIndex);
  void SetStarCount(int levelIndex);
  void InitEvent(ClickEvent callback);

 private:
  ClickEvent OnLevelItemClick;
};

}  // namespace game
