#pragma once
// A lasting line of text across the foot of the frame, over everything else: what the player
// must know on every screen (the game is not saving their progress); and the corner's line.
#include <string>

#include <glm/glm.hpp>

#include "window/render_layout.h"
#include "window/render_ui.h"

struct ImDrawList;

namespace window {

// A red no screen of the game uses, so a shot tells the notice apart at a glance.
constexpr glm::vec4 kNoticeFill{0.6f, 0.1f, 0.1f, 1.f};
constexpr float kNoticeBand = 34;  // its height in UI units

void PaintNotice(ImDrawList& dl, const UiView& view, const UiPainter& fonts, const std::string& text);
// A short line in the top left corner on a dark backing (the frame rate); nothing when empty.
void PaintCorner(ImDrawList& dl, const UiView& view, const UiPainter& fonts, const std::string& text);

}  // namespace window
