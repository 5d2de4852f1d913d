#include "scenes/menu/menu_widgets.h"

#include <utility>

#include "game/menu/menu_panel_manager.h"

namespace scenes::menu {

engine::SceneObject& Rect(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                          glm::vec4 fill) {
  auto& o = parent.CreateChild(name);
  o.local.position = {pos.x, pos.y, 0.f};
  auto& r = o.AddComponent<engine::UIRect>();
  r.sizeDelta = size;
  r.color = fill;
  return o;
}

engine::TextLabel& Label(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                         std::string_view text, float fontSize, glm::vec4 color) {
  auto& l = Rect(parent, name, pos, size).AddComponent<engine::TextLabel>();
  l.text = std::string(text);
  l.fontSize = fontSize;
  l.color = color;
  return l;
}

engine::Image& Picture(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       std::string_view picture, glm::vec4 tint) {
  auto& img = Rect(parent, name, pos, size).AddComponent<engine::Image>();
  img.picture = std::string(picture);
  img.color = tint;
  return img;
}

engine::Button& TextButton(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                           std::string_view caption, glm::vec4 fill, std::function<void()> onClick, float fontSize) {
  auto& o = Rect(parent, name, pos, size, fill);
  auto& b = o.AddComponent<engine::Button>();
  if (onClick) b.onClick.Add(std::move(onClick));
  auto& l = o.AddComponent<engine::TextLabel>();
  l.text = std::string(caption);
  l.fontSize = fontSize;
  return b;
}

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
    if (auto* m = game::MenuPanelManager::Instance.get()) m->PanelReturnClick();
  });
}

}  // namespace scenes::menu
