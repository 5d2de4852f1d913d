#pragma once
// The hub's ACHIEVEMENTS: every achievement of the catalogue in pages, each with its icon, its
// line and either its progress towards the goal or the date it was earned.
#include <vector>

#include "engine/ui.h"
#include "game/menu/paged_panel.h"

namespace game {

// The widgets of one place on a page.
struct AchievementCard {
  engine::SceneObject* Root = nullptr;
  engine::Image* Icon = nullptr;
  engine::TextLabel* txtTitle = nullptr;
  engine::TextLabel* txtText = nullptr;
  engine::TextLabel* txtProgress = nullptr;  // "12 / 100", or "Earned 2026-03-01"
  engine::UIRect* Bar = nullptr;             // the progress bar's fill, shrinking towards its left end
  engine::SceneObject* Earned = nullptr;     // the check mark
};

class AchievementsPanel : public PagedPanel {
 public:
  // Scene content: the places of one page, in order.
  std::vector<AchievementCard> Cards;
  engine::TextLabel* txtSummary = nullptr;  // "5 of 28 earned"

  void Enabled() override;

 protected:
  int PageCount() const override;
  void ShowPage(int page) override;

 private:
  struct BarSpan {
    float width = -1, left = 0;
  };
  std::vector<BarSpan> bars_;  // each card's full bar, read at first use
};

}  // namespace game
