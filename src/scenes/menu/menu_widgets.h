#pragma once
// Building blocks of the menu screens: rectangles, labels, pictures, buttons and the shared
// look, on the 1280 x 720 reference canvas (positions are centre offsets, y up).
#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui.h"

namespace scenes::menu {

inline constexpr glm::vec2 kCanvas{1280.f, 720.f};
inline constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.06f, 1.f};
inline constexpr glm::vec4 kPanelFill{0.06f, 0.08f, 0.12f, 0.92f};
inline constexpr glm::vec4 kCardFill{0.13f, 0.16f, 0.23f, 0.95f};
inline constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.6f};
inline constexpr glm::vec4 kWindowFill{0.15f, 0.18f, 0.26f, 0.98f};
inline constexpr glm::vec4 kButtonFill{0.18f, 0.45f, 0.82f, 1.f};
inline constexpr glm::vec4 kPlayFill{0.85f, 0.42f, 0.12f, 1.f};
inline constexpr glm::vec4 kGoodButtonFill{0.2f, 0.62f, 0.32f, 1.f};
inline constexpr glm::vec4 kBackFill{0.35f, 0.38f, 0.45f, 1.f};
inline constexpr glm::vec4 kLinkFill{0.16f, 0.2f, 0.3f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.84f, 0.3f, 1.f};
inline constexpr glm::vec4 kSoft{0.78f, 0.82f, 0.9f, 1.f};
inline constexpr glm::vec4 kHighlight{1.f, 0.84f, 0.3f, 0.35f};

engine::SceneObject& Rect(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                          glm::vec4 fill = glm::vec4(0.f));
engine::TextLabel& Label(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                         std::string_view text, float fontSize = 24.f, glm::vec4 color = glm::vec4(1.f));
engine::Image& Picture(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       std::string_view picture, glm::vec4 tint = glm::vec4(1.f));
// A filled button with a caption; onClick may be empty (bound later by its panel).
engine::Button& TextButton(engine::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                           std::string_view caption, glm::vec4 fill, std::function<void()> onClick = {},
                           float fontSize = 24.f);
// A full-screen panel layer with an optional title near the top (below the cash bar).
engine::SceneObject& FullPanel(engine::SceneObject& canvas, const std::string& name, std::string_view title);
// A dimmed full-screen layer with a centred window; the window is returned through `window`.
engine::SceneObject& Overlay(engine::SceneObject& parent, const std::string& name, glm::vec2 windowSize,
                             engine::SceneObject*& window);
// The panel's back control: the menu's Back, which knows where the panel came from.
engine::Button& BackButton(engine::SceneObject& panel);

}  // namespace scenes::menu
