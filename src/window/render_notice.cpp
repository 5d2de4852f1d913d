/*
 * Draws two short texts over the frame with ImGui: a centred line on a filled band along the
 * bottom edge, and a small label on a dark box in the top-left corner. Both work in frame pixels,
 * scaling their sizes from UI units by the view, and draw nothing when the text is empty, no font
 * is found or the size falls below one pixel.
 */
#include "window/render_notice.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace window {

void PaintNotice(ImDrawList& dl, const UiView& view, const UiPainter& fonts, const std::string& text) {
  if (text.empty()) return;
  constexpr float kTextSize = 20;  // UI units
  const float size = kTextSize * view.scale;
  ImFont* font = fonts.FontFor(size);
  if (!font || size < 1) return;
  const float w = static_cast<float>(view.pixelWidth), h = static_cast<float>(view.pixelHeight);
  // Shrunk to fit a narrow frame rather than cut: the reason is the part that matters.
  const ImVec2 wide = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  // Leaves 8 pixels on each side. In a frame 640 wide, text 780 wide at size 10 is drawn at 10 *
  // 624 / 780 = 8.
  const float fitted = wide.x > w - 16 ? size * (w - 16) / wide.x : size;
  const ImVec2 extent = font->CalcTextSizeA(fitted, FLT_MAX, 0, text.c_str());
  // The band grows past its usual height when the text needs more room.
  const float band = std::max(kNoticeBand * view.scale, extent.y + 8);
  // Lifts any clip already on the draw list, so the band can reach the frame's edges; the pop at
  // the end restores it.
  dl.PushClipRectFullScreen();
  const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  dl.AddRectFilled({0, h - band}, {w, h},
                   IM_COL32(byte(kNoticeFill.r), byte(kNoticeFill.g), byte(kNoticeFill.b), byte(kNoticeFill.a)));
  // Rounded to whole pixels so the glyphs stay sharp.
  dl.AddText(font, fitted, {std::round((w - extent.x) / 2), std::round(h - band + (band - extent.y) / 2)},
             IM_COL32(255, 255, 255, 255), text.c_str());
  dl.PopClipRect();
}

void PaintCorner(ImDrawList& dl, const UiView& view, const UiPainter& fonts, const std::string& text) {
  if (text.empty()) return;
  const float size = 16 * view.scale;
  ImFont* font = fonts.FontFor(size);
  if (!font || size < 1) return;
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  // At a scale of 1.5 this is 6 pixels, making the box 12 wider and taller than its text.
  const float pad = std::round(4 * view.scale);
  dl.PushClipRectFullScreen();
  dl.AddRectFilled({0, 0}, {extent.x + 2 * pad, extent.y + 2 * pad}, IM_COL32(0, 0, 0, 190));
  dl.AddText(font, size, {pad, pad}, IM_COL32(255, 255, 255, 255), text.c_str());
  dl.PopClipRect();
}

}  // namespace window
