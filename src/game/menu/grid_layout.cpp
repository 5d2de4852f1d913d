/*
 * Collects the children that count as cells, then sets their x and y around the object's origin,
 * leaving z alone.
 */
#include "game/menu/grid_layout.h"

#include <vector>

namespace game {

void GridLayout::Arrange() {
  std::vector<engine::SceneObject*> cells;
  for (auto& child : Object().Children())
    if (!child->IsDestroyed() && child->ActiveSelf()) cells.push_back(child.get());
  if (cells.empty()) return;
  const int cols = columns < 1 ? 1 : columns;
  const int n = static_cast<int>(cells.size());
  const int usedCols = n < cols ? n : cols;
  const int rows = (n + cols - 1) / cols;
  const glm::vec2 step = cellSize + spacing;
  // Half the distance between the outermost cell centres: 7 cells in 5 default columns give left =
  // -0.5 * 4 * 170 = -340.
  const float left = -0.5f * static_cast<float>(usedCols - 1) * step.x;
  const float top = 0.5f * static_cast<float>(rows - 1) * step.y;
  for (int i = 0; i < n; ++i) {
    const int r = i / cols, c = i % cols;
    cells[i]->local.position.x = left + static_cast<float>(c) * step.x;
    cells[i]->local.position.y = top - static_cast<float>(r) * step.y;
  }
}

}  // namespace game
