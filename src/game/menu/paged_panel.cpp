/*
 * Keeps the current page within the list and redraws it: buttons and keys go through Turn, which
 * checks the target, and Refresh then fills the page, its label and its buttons.
 */
#include "game/menu/paged_panel.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "game/services/manager_sound.h"

namespace game {

void PagedPanel::Refresh(bool first) {
  const int pages = std::max(PageCount(), 1);
  // The list may have shrunk since the last fill: index 3 with 2 pages left becomes 1.
  page_ = first ? 0 : std::clamp(page_, 0, pages - 1);
  ShowPage(page_);
  if (txtPage) txtPage->text = std::to_string(page_ + 1) + " / " + std::to_string(pages);
  if (PrePage) PrePage->SetActive(page_ > 0);
  if (NextPage) NextPage->SetActive(page_ + 1 < pages);
}

void PagedPanel::Turn(int by) {
  const int to = page_ + by;
  // Turned away before the click, so a press at either end is silent.
  if (to < 0 || to >= std::max(PageCount(), 1)) return;
  PlayClick();
  page_ = to;
  Refresh();
}

void PagedPanel::OnPrePageClick() { Turn(-1); }
void PagedPanel::OnNextPageClick() { Turn(1); }

void PagedPanel::Frame() {
  const engine::Input& in = GetEngine().GetInput();
  if (in.KeyDown(engine::Key::Q)) Turn(-1);
  if (in.KeyDown(engine::Key::E)) Turn(1);
}

}  // namespace game
