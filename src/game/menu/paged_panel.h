#pragma once
// A menu panel that shows a list in pages: the page buttons (named PrePage and NextPage, which
// the pad's shoulders press), Q and E on the keyboard, and "page / pages". Each turn of a page
// plays the click. A panel says how many pages it has and fills the one asked for.
#include "engine/ui.h"

namespace game {

class PagedPanel : public engine::Panel {
 public:
  // Scene content.
  engine::SceneObject* PrePage = nullptr;
  engine::SceneObject* NextPage = nullptr;
  engine::TextLabel* txtPage = nullptr;  // "2 / 4"

  int Page() const { return page_; }
  void OnPrePageClick();
  void OnNextPageClick();
  // Fills the page on show again (the first when `first`), from the save as it is now.
  void Refresh(bool first = false);

  void Frame() override;

 protected:
  virtual int PageCount() const = 0;  // at least 1
  virtual void ShowPage(int page) = 0;

 private:
  void Turn(int by);
  int page_ = 0;
};

}  // namespace game
