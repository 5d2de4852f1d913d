#pragma once
// The hub's RANKING: the player's own records in pages. The first page holds the totals, the
// second the ten best runs with the rule of their score, then each arena's levels with their
// best time, most kills, most headshots and stars.
#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/menu/paged_panel.h"

namespace game {

class RecordsPanel : public PagedPanel {
 public:
  static constexpr int kLevelsPerPage = 10;

  // Scene content: the page's heading, its table (a row of column headings, then
  // kLevelsPerPage rows, each of the same number of cells) and the score's rule.
  engine::TextLabel* txtHeading = nullptr;
  std::vector<std::vector<engine::TextLabel*>> Rows;
  engine::TextLabel* txtRule = nullptr;

  void Enabled() override;

 protected:
  int PageCount() const override;
  void ShowPage(int page) override;

 private:
  void Fill(const std::string& heading, const std::vector<std::vector<std::string>>& rows, bool rule);
};

// "1:02:03" or "4:05" for a count of seconds.
std::string DurationText(float seconds);

}  // namespace game
