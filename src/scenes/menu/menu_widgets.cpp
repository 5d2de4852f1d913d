/*
 * Composes the menu's full-screen layers and its common back button from the plain widgets;
 * neither layer hides itself, so a builder fills the returned object or window first and calls
 * SetActive(false) afterwards.
 */
#include "scenes/menu/menu_widgets.h"

#include "game/menu/menu_panel_manager.h"

namespace scenes::menu {

engine::SceneObject& FullPanel(engine::SceneObject& canvas, const std::string& name, std::string_view title) {
  auto& o = Rect(canvas, name, {0, 0}, kCanvas, kPanelFill);
  if (!title.empty()) Label(o, "Title", {0, 235}, {600, 60}, title, 40.f, kGold);
  return o;
}

engine::SceneObject& Overlay(engine::SceneObject& parent, const std::string& name, glm::vec2 windowSize,
                             engine::SceneObject*& window) {
  auto& o = Rect(parent, name, {0, 0}, kCanvas, kDim);
  window = &Rect(o, "Window", {0, 0}, windowSize, kWindowFill);
  return o;
}

engine::Button& BackButton(engine::SceneObject& panel) {
  return TextButton(panel, "PanelReturnClick", {-560, 235}, {130, 56}, "BACK", kBackFill, [] {
    // Looked up at the moment of the press, so with no manager alive the press does nothing.
    if (auto* m = game::MenuPanelManager::Instance.get()) m->PanelReturnClick();
  });
}

}  // namespace scenes::menu
