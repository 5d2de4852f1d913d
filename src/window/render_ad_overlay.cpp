/*
 * Draws the simulated ad and decides which presses belong to it. Press arms SKIP, and Release ends
 * the ad if the pointer is still on it. Frame compares the simulator's state with the last frame's
 * and runs a short hold after the ad leaves, during which JustEnded keeps SKIP's area taken. Paint
 * only reads this state, so the button's look follows the last pointer position given.
 */
#include "window/render_ad_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/ad_simulator.h"

namespace window {
using namespace platform;
namespace {

ImU32 Col(glm::vec4 c) {
  c = glm::clamp(c, 0.f, 1.f);
  auto b = [](float v) { return static_cast<ImU32>(std::lround(v * 255.f)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Text centred on a UI point.
void Text(ImDrawList& dl, const UiView& view, const UiPainter& fonts, glm::vec2 at, float uiSize, glm::vec4 colour,
          const std::string& text) {
  // UI units become pixels here, and text under one pixel is not drawn.
  const float size = uiSize * view.scale;
  ImFont* font = fonts.FontFor(size);
  if (!font || size < 1) return;
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  const glm::vec2 c = view.ToPixels(at);
  dl.AddText(font, size, {std::round(c.x - extent.x / 2), std::round(c.y - extent.y / 2)}, Col(colour), text.c_str());
}

std::string Title(const std::string& placement) {
  if (placement == "rewardedVideo") return "REWARDED VIDEO";
  if (placement == "video") return "VIDEO AD";
  return "AD: " + placement;
}

}  // namespace

bool AdOverlay::Showing() const { return ads_.Current().has_value(); }

WidgetBox AdOverlay::SkipBox() {
  WidgetBox b;
  b.size = {200, 64};
  // UI units have their origin in the middle and y upwards. The centre lies 40 + 100 in from the
  // right edge and 40 + 32 up from the bottom, which leaves a margin of 40 on both sides.
  b.center = {UiView::kRefWidth / 2 - 40 - b.size.x / 2, -UiView::kRefHeight / 2 + 40 + b.size.y / 2};
  return b;
}

bool AdOverlay::TakesPress(glm::vec2 p) const { return Showing() || (JustEnded() && SkipBox().Contains(p)); }

bool AdOverlay::Press(glm::vec2 p) {
  pointer_ = p;
  // Armed only while an ad shows: a press caught in the hold afterwards is taken but skips
  // nothing.
  pressedSkip_ = Showing() && SkipBox().Contains(p);
  return TakesPress(p);
}

void AdOverlay::Release(glm::vec2 p) {
  pointer_ = p;
  const bool onSkip = pressedSkip_ && SkipBox().Contains(p);
  pressedSkip_ = false;
  // Asked again because the ad may have ended by itself while the button was held.
  if (!onSkip || !Showing()) return;
  ads_.Skip();
  afterAd_ = kSkipAfterSeconds;
}

void AdOverlay::Frame(float dt) {
  const bool showing = Showing();
  // The frame that first sees the ad gone starts the full hold without taking dt off; later frames
  // count it down to 0.
  if (wasShowing_ && !showing)
    afterAd_ = kSkipAfterSeconds;
  else
    afterAd_ = showing ? 0.f : std::max(afterAd_ - dt, 0.f);
  wasShowing_ = showing;
}

bool AdOverlay::Busy() const { return Showing() || JustEnded(); }

void AdOverlay::Paint(ImDrawList& dl, const UiView& view, const UiPainter& fonts) const {
  const auto shown = ads_.Current();
  if (!shown) return;
  // The whole frame, bars included: an ad covers the screen.
  dl.PushClipRectFullScreen();
  dl.AddRectFilled({0, 0}, {static_cast<float>(view.pixelWidth), static_cast<float>(view.pixelHeight)}, Col(kBackdrop));
  const glm::vec4 ink{1, 1, 1, 1}, soft{1, 1, 1, 0.75f};
  Text(dl, view, fonts, {0, 200}, 56, ink, Title(shown->placement));
  Text(dl, view, fonts, {0, 140}, 28, soft, "A simulated ad: no real one plays here");
  // Rounded up, so 4.2 s left reads 5. The tiny subtraction keeps a rounding error just above 3
  // from reading 4.
  const int left = static_cast<int>(std::ceil(shown->remainingSeconds - 1e-9));
  Text(dl, view, fonts, {0, -170}, 40, ink, left > 0 ? "Ends in " + std::to_string(left) + " s" : "Ending");

  const WidgetBox skip = SkipBox();
  const bool hot = skip.Contains(pointer_);
  // Upper left corner, then lower right: y is added for the top because it grows upwards in UI
  // units.
  const glm::vec2 a = view.ToPixels(skip.center + glm::vec2(-skip.size.x, skip.size.y) / 2.f);
  const glm::vec2 b = view.ToPixels(skip.center + glm::vec2(skip.size.x, -skip.size.y) / 2.f);
  const glm::vec4 fill = pressedSkip_ && hot ? glm::vec4(0, 0, 0, 1) : hot ? glm::vec4(0.2f, 0.2f, 0.24f, 0.95f) : kSkipFill;
  dl.AddRectFilled({a.x, a.y}, {b.x, b.y}, Col(fill), 10 * view.scale);
  dl.AddRect({a.x, a.y}, {b.x, b.y}, Col(soft), 10 * view.scale, 0, 2 * view.scale);
  Text(dl, view, fonts, skip.center, 30, ink, "SKIP  >>");
  dl.PopClipRect();
}

}  // namespace window
