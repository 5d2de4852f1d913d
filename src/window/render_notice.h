#pragma once
// A lasting line of text across the foot of the frame, over everything else: what the player
// must know on every screen (the game is not saving their progress).
#include <string>

#include "window/render_layout.h"
#include "window/render_ui.h"

struct ImDrawList;

namespace platform {

void PaintNotice(ImDrawList& dl, const UiView& view, const UiPainter& fonts, const std::string& text);

}  // namespace platform
