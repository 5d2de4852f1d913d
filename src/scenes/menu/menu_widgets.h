#pragma once
// The menu screens' own building blocks and colours, on top of the shared widgets.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui.h"
#include "scenes/widgets.h"

namespace scenes::menu {

using scenes::kCanvas;  // the menu scene sizes its canvas as menu::kCanvas

inline constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.06f, 1.f};
inline constexpr glm::vec4 kPlayFill{0.85f, 0.42f, 0.12f, 1.f};
inline constexpr glm::vec4 kLinkFill{0.16f, 0.2f, 0.3f, 1.f};
inline constexpr glm::vec4 kHighlight{1.f, 0.84f, 0.3f, 0.35f};

// A full-screen panel layer with an optional title near the top (below the cash bar).
engine::SceneObject& FullPanel(engine::SceneObject& canvas, const std::string& name, std::string_view title);
// A dimmed full-screen layer with a centred window; the window is returned through `window`.
engine::SceneObject& Overlay(engine::SceneObject& parent, const std::string& name, glm::vec2 windowSize,
                             engine::SceneObject*& window);
// The panel's back control: the menu's Back, which knows where the panel came from.
engine::Button& BackButton(engine::SceneObject& panel);

}  // namespace scenes::menu
