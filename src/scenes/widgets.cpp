/*
 * Makes child objects with a position, a size and a fill, and puts text, an image or a button on
 * them. Every widget starts in Rect, so it is a new object under its parent with its UIRect in
 * place before any other component. No state is kept here; callers wire up the references they get
 * back.
 */
#include "scenes/widgets.h"

#include <utility>

namespace scenes {

engine::SceneObject& Rect(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                          glm::vec4 fill) {
  auto& o = parent.CreateChild(std::move(name));
  o.local.position = {pos.x, pos.y, 0.f};
  auto& r = o.AddComponent<engine::UIRect>();
  r.sizeDelta = size;
  r.color = fill;
  return o;
}

engine::TextLabel& Label(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                         std::string_view text, float fontSize, glm::vec4 color, engine::TextLabel::Align align) {
  auto& l = Rect(parent, std::move(name), pos, size).AddComponent<engine::TextLabel>();
  l.text = std::string(text);
  l.fontSize = fontSize;
  l.color = color;
  l.align = align;
  return l;
}

engine::Image& Picture(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                       std::string_view picture, glm::vec4 tint) {
  auto& img = Rect(parent, std::move(name), pos, size).AddComponent<engine::Image>();
  img.picture = std::string(picture);
  img.color = tint;
  return img;
}

engine::Button& TextButton(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                           std::string_view caption, glm::vec4 fill, std::function<void()> onClick, float fontSize) {
  auto& o = Rect(parent, std::move(name), pos, size, fill);
  auto& b = o.AddComponent<engine::Button>();
  // An empty std::function throws when called, so none is added to the click list.
  if (onClick) b.onClick.Add(std::move(onClick));
  // The label is added even for an empty caption, so callers can fetch it from the button's object
  // and fill it later.
  auto& l = o.AddComponent<engine::TextLabel>();
  l.text = std::string(caption);
  l.fontSize = fontSize;
  return b;
}

}  // namespace scenes
