#pragma once
// The widgets every scene builds its screens from, and the look the screens share, on the
// 1280 x 720 reference canvas (positions are centre offsets from the parent, y up).
#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ui.h"

namespace scenes {

inline constexpr glm::vec2 kCanvas{1280.f, 720.f};

// The shared look. A scene keeps its own colours where it looks different (the level HUD does).
inline constexpr glm::vec4 kClear{0.f};
// Panels and the windows of overlays are opaque: nothing of the screen behind shows through
// their text; the dim round an overlay's window leaves the screen behind just readable.
inline constexpr glm::vec4 kPanelFill{0.06f, 0.08f, 0.12f, 1.f};
inline constexpr glm::vec4 kCardFill{0.13f, 0.16f, 0.23f, 0.95f};
inline constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.75f};
inline constexpr glm::vec4 kWindowFill{0.15f, 0.18f, 0.26f, 1.f};
inline constexpr glm::vec4 kButtonFill{0.18f, 0.45f, 0.82f, 1.f};
inline constexpr glm::vec4 kGoodButtonFill{0.2f, 0.62f, 0.32f, 1.f};
inline constexpr glm::vec4 kBackFill{0.35f, 0.38f, 0.45f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.84f, 0.3f, 1.f};
inline constexpr glm::vec4 kSoft{0.78f, 0.82f, 0.9f, 1.f};

// A rectangle; the default fill draws nothing, which suits containers and hit areas.
engine::SceneObject& Rect(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                          glm::vec4 fill = kClear);
engine::TextLabel& Label(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                         std::string_view text, float fontSize = 24.f, glm::vec4 color = glm::vec4(1.f),
                         engine::TextLabel::Align align = engine::TextLabel::Align::Center);
engine::Image& Picture(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                       std::string_view picture, glm::vec4 tint = glm::vec4(1.f));
// A filled button with a caption; onClick may be empty (bound later by its panel).
engine::Button& TextButton(engine::SceneObject& parent, std::string name, glm::vec2 pos, glm::vec2 size,
                           std::string_view caption, glm::vec4 fill, std::function<void()> onClick = {},
                           float fontSize = 24.f);

}  // namespace scenes
