/*
 * Draws the scene's visible widgets into an ImGui draw list, and can describe the same widgets as
 * a list of what is on screen. Fonts come first: StartFonts fills the atlas and fonts_ on another
 * thread, and FinishFonts must have returned before LayOut or Paint read them. Both then go
 * through the objects with WalkShown, whose enter and leave calls keep a stack of clips in step
 * with the nesting. Paint leaves the drawing to a Painter made for that one call, which puts text
 * through the same LayText that LayOut measures with. Circular and turned clips are drawn as
 * stencil masks, switched by callbacks placed among the drawing commands.
 */
#include "window/render_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string_view>

#include "engine/ui.h"
#include "window/render_gl.h"
#include "window/render_pictures.h"

namespace window {
namespace {

// The look: dark translucent panels come from the scenes' own fills; we add bright buttons,
// one accent colour for what is on or filled, and light knobs.
const glm::vec4 kAccent{0.16f, 0.52f, 0.95f, 1.f};
const glm::vec4 kOff{0.34f, 0.36f, 0.41f, 1.f};
const glm::vec4 kTrack{1.f, 1.f, 1.f, 0.16f};
const glm::vec4 kKnob{0.96f, 0.97f, 1.f, 1.f};
const glm::vec4 kPanelEdge{1.f, 1.f, 1.f, 0.14f};
// This colour, kPress and kLocked are laid over a button already drawn, so their alpha sets how
// strongly they lighten or darken it.
const glm::vec4 kHover{1.f, 1.f, 1.f, 0.14f};
const glm::vec4 kPress{0.f, 0.f, 0.f, 0.22f};
const glm::vec4 kLocked{0.08f, 0.08f, 0.1f, 0.5f};
const glm::vec4 kFocusRing{1.f, 0.84f, 0.25f, 1.f};

constexpr float kPi = 3.14159265358979f;

ImU32 Col(glm::vec4 c) {
  // Without the clamp, a value above 1 would need more than eight bits and spill into the
  // neighbouring channel of the packed colour.
  c = glm::clamp(c, 0.f, 1.f);
  auto b = [](float v) { return static_cast<ImU32>(std::lround(v * 255.f)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

ImVec2 V(glm::vec2 p) { return {p.x, p.y}; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because std::tolower is undefined for negative values, which bytes above
  // 127 are where char is signed.
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// A picture with no texture (no models loaded) gets a steady colour of its own.
glm::vec4 SwatchColour(const std::string& name) {
  // A 32-bit FNV-1a hash, whose unsigned overflow is well defined. Its remainder by 360 picks the
  // hue while saturation and brightness are fixed, so a name keeps its colour from run to run.
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  float r, g, b;
  ImGui::ColorConvertHSVtoRGB(static_cast<float>(h % 360u) / 360.f, 0.5f, 0.78f, r, g, b);
  return {r, g, b, 1.f};
}

enum class Icon { None, Star, Lock, Check, Coin, Pointer, Scope, Gift };

Icon IconFor(const std::string& picture) {
  // The order decides between names that match twice: two whole names come first, then parts of
  // names. "star_locked" gives the lock, not the star.
  const std::string n = Lower(picture);
  if (n == "pointer") return Icon::Pointer;
  if (n == "reward") return Icon::Gift;
  if (n.find("scope") != std::string::npos) return Icon::Scope;
  if (n.find("lock") != std::string::npos) return Icon::Lock;
  if (n.find("check") != std::string::npos) return Icon::Check;
  if (n.find("coin") != std::string::npos) return Icon::Coin;
  if (n.find("star") != std::string::npos) return Icon::Star;
  return Icon::None;
}

// Draw-list callbacks carry the mask step and depth in their data word.
void MaskCallback(const ImDrawList*, const ImDrawCmd* cmd) {
  // Undoes MaskWord: the two low bits are the step, the rest is the depth.
  const auto word = reinterpret_cast<intptr_t>(cmd->UserCallbackData);
  SetMaskStep(static_cast<MaskStep>(word & 3), static_cast<int>(word >> 2));
}

void* MaskWord(MaskStep step, int depth) {
  // Packed into the pointer itself, so there is nothing to allocate or free. The step has to fit
  // in two bits: depth 3 with a step of value 1 makes 13, and 13 & 3 is 1 again while 13 >> 2 is
  // 3.
  return reinterpret_cast<void*>((static_cast<intptr_t>(depth) << 2) | static_cast<intptr_t>(step));
}

// One widget's rectangle in pixels before it is turned.
struct PixelBox {
  // Pixels count downwards, so min is the upper left corner.
  glm::vec2 min, max, center;
  float w() const { return max.x - min.x; }
  float h() const { return max.y - min.y; }
  float side() const { return std::min(w(), h()); }
};

using Fonts = std::vector<std::pair<float, ImFont*>>;

// The smallest prepared size that is not much smaller than asked for.
ImFont* FontOf(const Fonts& fonts, float size) {
  // Expects the sizes in rising order and at least one entry. With 20 and 40 prepared, a size of
  // 22 takes the 20 (22 x 0.9 = 19.8) and a size of 23 takes the 40 (20.7). Beyond the largest,
  // the last font is scaled up.
  for (auto& [prepared, font] : fonts)
    if (prepared >= size * 0.9f) return font;
  return fonts.back().second;
}

// A label's text as it is drawn: word-wrapped to the box width, each line aligned on its own,
// the block centred upright. A word wider than the box makes the whole label smaller, never cut.
struct TextBlock {
  float size = 0;  // pixels, after any shrinking
  std::vector<std::string> lines;
  float width = 0;  // of the widest line
};

// Works in two passes: the first finds the widest single word and shrinks the size if it does not
// fit, the second breaks the lines at that final size. A size below 1 or an empty font list gives
// no lines, and a width of zero or less means no wrapping.
TextBlock LayText(const Fonts& fonts, const std::string& text, float size, float boxWidth) {
  TextBlock out;
  if (size < 1 || fonts.empty()) return out;
  const float maxWidth = boxWidth > 0 ? boxWidth : FLT_MAX;
  {
    float widest = 0;
    ImFont* f = FontOf(fonts, size);
    std::string word;
    // The added space ends the last word, so it is measured like the others.
    for (char ch : text + " ") {
      if (ch == ' ' || ch == '\n') {
        widest = std::max(widest, f->CalcTextSizeA(size, FLT_MAX, 0, word.c_str()).x);
        word.clear();
      } else {
        word += ch;
      }
    }
    // With a widest word of 200, a box of 100 and size 20, the size becomes 20 x 0.5 x 0.98 = 9.8.
    // The 2% is slack for the second pass, which may measure with a different prepared font.
    if (widest > maxWidth) size *= maxWidth / widest * 0.98f;
  }
  // Chosen again because the size may have shrunk. DrawText makes the same choice from block.size,
  // so it draws with the font measured here.
  ImFont* font = FontOf(fonts, size);
  auto width = [&](const std::string& s) { return font->CalcTextSizeA(size, FLT_MAX, 0, s.c_str()).x; };
  size_t start = 0;
  // Runs once more when start equals the length, so an empty text gives one empty line and a
  // closing newline adds an empty line at the end.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line, word;
    auto flushWord = [&] {
      // Skipping empty words makes a run of spaces count as one, and drops spaces at either end of
      // a line.
      if (word.empty()) return;
      // A first word is placed without this test, since the shrinking above already made it fit.
      if (!line.empty() && width(line + " " + word) > maxWidth) {
        out.lines.push_back(line);
        line = word;
      } else {
        line = line.empty() ? word : line + " " + word;
      }
      word.clear();
    };
    for (size_t i = start; i < end; ++i) {
      if (text[i] == ' ')
        flushWord();
      else
        word += text[i];
    }
    flushWord();
    out.lines.push_back(line);
    start = end + 1;
  }
  out.size = size;
  for (const auto& l : out.lines) out.width = std::max(out.width, width(l));
  return out;
}

// Turns the walk's enter and leave calls into drawing commands. Enter draws a widget before its
// children and adds one entry to clips_; Leave takes that entry off and undoes the clip, so the
// calls must come in properly nested pairs. It holds references to the draw list, view and fonts,
// which must outlive it.
class Painter {
 public:
  Painter(ImDrawList& dl, const UiView& view, const PointerLook& pointer, const Fonts& fonts,
          const PictureShelf* pictures)
      : dl_(dl), view_(view), pointer_(pointer), fonts_(fonts), pictures_(pictures) {}

  void Enter(engine::SceneObject& o) {
    auto* rect = o.GetComponent<engine::UIRect>();
    if (!rect) {
      // An empty entry, so that Leave has one to remove for this object too.
      clips_.push_back({});
      return;
    }
    const WidgetBox box = BoxOf(o);
    const glm::vec2 c = view_.ToPixels(box.center);
    const glm::vec2 half = box.size * view_.scale / 2.f;
    const PixelBox px{c - half, c + half, c};
    // Noted before drawing: widgets are drawn upright, and afterwards the vertices from here on
    // are turned together.
    const int firstVertex = dl_.VtxBuffer.Size;
    DrawWidget(o, *rect, px);
    if (box.angle != 0.f) Turn(firstVertex, c, box.angle);
    Clip clip;
    if (rect->clip) {
      // Upright rectangles clip with the scissor; circles and turned ones need a mask.
      clip.kind = box.round || box.angle != 0.f ? Clip::Mask : Clip::Scissor;
      clip.box = px;
      clip.round = box.round;
      clip.angle = box.angle;
      // Upper left comes from the smallest x and the largest y, because scene y points up and
      // pixel y down. A masked clip gets this rectangle as well, and `true` cuts it down to what
      // the parents leave.
      dl_.PushClipRect(V(view_.ToPixels({box.BoundsMin().x, box.BoundsMax().y})),
                       V(view_.ToPixels({box.BoundsMax().x, box.BoundsMin().y})), true);
      if (clip.kind == Clip::Mask) {
        // The shape is written at the parent's depth; then the count goes up and what follows is
        // drawn at the new depth.
        MaskShape(clip, MaskStep::Write, masks_);
        ++masks_;
        dl_.AddCallback(MaskCallback, MaskWord(MaskStep::Use, masks_));
      }
    }
    clips_.push_back(clip);
  }

  void Leave(engine::SceneObject&) {
    const Clip clip = clips_.back();
    clips_.pop_back();
    if (clip.kind == Clip::Mask) {
      // The reverse of Enter: erase, lower the depth, go back to using the parent's mask. The clip
      // rectangle is removed last, so the shape is erased under the same rectangle it was written
      // under.
      MaskShape(clip, MaskStep::Erase, masks_);
      --masks_;
      dl_.AddCallback(MaskCallback, MaskWord(MaskStep::Use, masks_));
    }
    if (clip.kind != Clip::None) dl_.PopClipRect();
  }

 private:
  struct Clip {
    enum Kind { None, Scissor, Mask } kind = None;
    PixelBox box{};
    bool round = false;
    float angle = 0;
  };

  // Adds or removes the clip's shape in the stencil; hard-edged, so the mask does not spread.
  void MaskShape(const Clip& clip, MaskStep step, int depth) {
    dl_.AddCallback(MaskCallback, MaskWord(step, depth));
    // Saved and put back below, so the widgets after the mask keep their smooth edges.
    const ImDrawListFlags flags = dl_.Flags;
    dl_.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    const int first = dl_.VtxBuffer.Size;
    // Writing and erasing take the same box, rounding and angle, so the erased area matches the
    // written one. The opaque colour is needed because Shape draws nothing at zero alpha.
    Shape(clip.box, clip.round, glm::vec4(1.f));
    if (clip.angle != 0.f) Turn(first, clip.box.center, clip.angle);
    dl_.Flags = flags;
  }

  float Rounding(const PixelBox& b) const {
    // Full-screen layers stay square; everything smaller gets soft corners.
    if (b.w() >= view_.scale * (UiView::kRefWidth - 1) && b.h() >= view_.scale * (UiView::kRefHeight - 1)) return 0;
    // At scale 1 a box with a shorter side of 30 gets a radius of 6, and one of 100 is held at 8.
    return std::min(8.f * view_.scale, 0.2f * b.side());
  }

  void Shape(const PixelBox& b, bool round, glm::vec4 colour) {
    if (colour.a <= 0) return;
    // The circle takes the shorter side as its diameter, so it stays inside a box that is not
    // square.
    if (round)
      dl_.AddCircleFilled(V(b.center), b.side() / 2, Col(colour));
    else
      dl_.AddRectFilled(V(b.min), V(b.max), Col(colour), Rounding(b));
  }

  void DrawWidget(engine::SceneObject& o, const engine::UIRect& rect, const PixelBox& b) {
    auto* img = o.GetComponent<engine::Image>();
    // A disabled component counts as absent, here and for the four below. LayOut applies the same
    // rule, so its list agrees with what is drawn.
    if (img && !img->IsEnabled()) img = nullptr;
    auto* button = o.GetComponent<engine::Button>();
    if (button && !button->IsEnabled()) button = nullptr;
    auto* slider = o.GetComponent<engine::Slider>();
    if (slider && !slider->IsEnabled()) slider = nullptr;
    auto* sw = o.GetComponent<engine::Switch>();
    if (sw && !sw->IsEnabled()) sw = nullptr;
    auto* label = o.GetComponent<engine::TextLabel>();
    if (label && !label->IsEnabled()) label = nullptr;

    // From here on the order is the stacking: fill, edge, image, slider, switch, the button's
    // shade, text and last the focus ring.
    glm::vec4 fill = rect.color;
    // A bare button still has to look pressable.
    if (button && fill.a <= 0 && !img) fill = kAccent;
    Shape(b, rect.round, fill);
    if (fill.a > 0 && rect.color.a > 0 && o.GetComponent<engine::Panel>() && !rect.round && Rounding(b) > 0)
      dl_.AddRect(V(b.min), V(b.max), Col(kPanelEdge), Rounding(b), 0, 1.5f * view_.scale);
    if (img && img->color.a > 0) DrawImage(*img, b, rect.round);
    if (slider) DrawSlider(*slider, b, &o == pointer_.hovered || &o == pointer_.pressed);
    if (sw) DrawSwitch(*sw, b);
    if (button) {
      if (!button->interactable)
        Shape(b, rect.round, kLocked);
      else if (&o == pointer_.pressed)
        Shape(b, rect.round, kPress);
      else if (&o == pointer_.hovered && !pointer_.pressed)
        Shape(b, rect.round, kHover);
    }
    if (label && !label->text.empty() && label->color.a > 0) DrawText(*label, b);
    if (&o == pointer_.focused) {
      // A ring round the pad's focus, a little apart from the widget so it shows on any fill.
      const float w = 4.f * view_.scale, out = 4.f * view_.scale + w / 2;
      // `out` reaches to the middle of the stroke: at scale 1 it is 6, so the 4 pixel stroke
      // covers the band from 4 to 8 pixels outside the widget.
      if (rect.round)
        dl_.AddCircle(V(b.center), b.side() / 2 + out, Col(kFocusRing), 0, w);
      else
        dl_.AddRect(V(b.min - glm::vec2(out)), V(b.max + glm::vec2(out)), Col(kFocusRing), Rounding(b) + out, 0, w);
    }
  }

  void DrawImage(const engine::Image& img, const PixelBox& b, bool round) {
    // Tried in order: no name gives a plain fill, then a built-in icon, then a picture from the
    // shelf, then the name's own swatch. A name that matches an icon is therefore not looked up on
    // the shelf.
    const std::string& name = img.Shown();
    if (name.empty()) {
      Shape(b, round, img.color);
      return;
    }
    const Icon icon = IconFor(name);
    if (icon != Icon::None) {
      DrawIcon(icon, b, img.color);
      return;
    }
    // The first request for a name can draw the picture or read it from disk here, so it may be
    // slow and needs the GL context, unlike the rest of this class, which just adds to the draw
    // list.
    if (const PictureTexture* t = pictures_ ? pictures_->Find(name) : nullptr) {
      // Fitted whole inside the box, centred.
      const float k = std::min(b.w() / static_cast<float>(t->width), b.h() / static_cast<float>(t->height));
      const glm::vec2 half = glm::vec2(t->width, t->height) * k / 2.f;
      dl_.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t->texture)), V(b.center - half),
                   V(b.center + half), {0, 0}, {1, 1}, Col(img.color));
      return;
    }
    Shape(b, round, SwatchColour(name) * img.color);
  }

  void DrawIcon(Icon icon, const PixelBox& b, glm::vec4 tint) {
    const float s = b.side();
    const glm::vec2 c = b.center;
    // Icons are laid out in fractions of the box's shorter side, measured from its centre with y
    // down, so 0.5 is the edge. The scope is the exception and works from the box itself.
    auto at = [&](float x, float y) { return ImVec2(c.x + x * s, c.y + y * s); };
    switch (icon) {
      case Icon::Star: {
        const ImU32 col = Col(glm::vec4(1.f, 0.8f, 0.2f, 1.f) * tint);
        ImVec2 pts[10];
        // Starts straight up and goes round in steps of 36 degrees, with even points on the outer
        // radius and odd ones on the inner. The 0.03 moves the whole star down a little.
        for (int i = 0; i < 10; ++i) {
          const float r = (i % 2 ? 0.21f : 0.48f);
          const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
          pts[i] = at(r * std::cos(a), r * std::sin(a) + 0.03f);
        }
        // Solid triangles without edge smoothing leave no seams; the outline smooths the edge.
        const ImDrawListFlags flags = dl_.Flags;
        dl_.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        // A fan from the centre, because a star is not convex and ImGui's convex fill would not
        // suit it.
        for (int i = 0; i < 10; ++i) dl_.AddTriangleFilled(at(0, 0.03f), pts[i], pts[(i + 1) % 10], col);
        dl_.Flags = flags;
        dl_.AddPolyline(pts, 10, col, ImDrawFlags_Closed, std::max(1.f, 0.02f * s));
        break;
      }
      case Icon::Lock: {
        const ImU32 body = Col(glm::vec4(0.78f, 0.8f, 0.84f, 1.f) * tint);
        // With y down, the angles from pi to 2 pi make the upper half of the circle, from left to
        // right, and the path runs on into the right leg. PathStroke empties the path, so the left
        // leg is a stroke of its own.
        dl_.PathArcTo(at(0, -0.08f), 0.2f * s, kPi, 2 * kPi, 16);
        dl_.PathLineTo(at(0.2f, 0.02f));
        dl_.PathStroke(body, 0, 0.08f * s);
        dl_.PathLineTo(at(-0.2f, -0.08f));
        dl_.PathLineTo(at(-0.2f, 0.02f));
        dl_.PathStroke(body, 0, 0.08f * s);
        // Drawn after the shackle to cover the ends of its legs, which reach 0.04 into the body.
        dl_.AddRectFilled(at(-0.34f, -0.02f), at(0.34f, 0.44f), body, 0.07f * s);
        const ImU32 hole = Col(glm::vec4(0.2f, 0.22f, 0.26f, tint.a));
        dl_.AddCircleFilled(at(0, 0.16f), 0.065f * s, hole);
        dl_.AddRectFilled(at(-0.025f, 0.18f), at(0.025f, 0.31f), hole);
        break;
      }
      case Icon::Check: {
        dl_.AddCircleFilled(at(0, 0), 0.47f * s, Col(glm::vec4(0.25f, 0.75f, 0.38f, 1.f) * tint));
        const ImVec2 tick[3] = {at(-0.22f, 0.01f), at(-0.06f, 0.17f), at(0.24f, -0.15f)};
        dl_.AddPolyline(tick, 3, Col(glm::vec4(1, 1, 1, tint.a)), 0, 0.09f * s);
        break;
      }
      case Icon::Coin: {
        dl_.AddCircleFilled(at(0, 0), 0.47f * s, Col(glm::vec4(1.f, 0.76f, 0.16f, 1.f) * tint));
        dl_.AddCircle(at(0, 0), 0.35f * s, Col(glm::vec4(0.78f, 0.52f, 0.05f, 1.f) * tint), 0, 0.05f * s);
        dl_.AddCircleFilled(at(-0.14f, -0.16f), 0.07f * s, Col(glm::vec4(1, 1, 0.85f, 0.6f * tint.a)));
        break;
      }
      case Icon::Pointer: {
        // A pin pointing down at the wheel: a round head over a sharp tip.
        const ImU32 col = Col(tint);
        const ImU32 edge = Col(glm::vec4(glm::vec3(tint) * 0.55f, tint.a));
        const ImVec2 tip[3] = {at(-0.3f, -0.12f), at(0.3f, -0.12f), at(0, 0.48f)};
        dl_.AddTriangleFilled(tip[0], tip[1], tip[2], col);
        dl_.AddCircleFilled(at(0, -0.18f), 0.3f * s, col);
        dl_.AddCircle(at(0, -0.18f), 0.3f * s, edge, 0, 0.05f * s);
        dl_.AddCircleFilled(at(0, -0.18f), 0.1f * s, Col(glm::vec4(1, 1, 1, 0.9f * tint.a)));
        break;
      }
      case Icon::Scope: {
        // Dark all round a clear circle, with the reticle across it.
        const float r = 0.46f * b.h();
        const float outer = 0.5f * std::sqrt(b.w() * b.w() + b.h() * b.h()) + 2;
        const ImU32 dark = Col(glm::vec4(0.02f, 0.02f, 0.03f, 0.96f));
        // The dark surround is a single very thick circle. In an 800 x 600 box r is 276 and outer
        // is 502 (half the diagonal and 2 more), so a stroke 226 wide at radius 389 covers 276 to
        // 502 and reaches the corners.
        dl_.AddCircle(V(c), (r + outer) / 2, dark, 96, outer - r);
        dl_.AddCircle(V(c), r, Col(glm::vec4(0.1f, 0.1f, 0.1f, 1.f)), 96, 3.f * view_.scale);
        const ImU32 line = Col(glm::vec4(0.05f, 0.05f, 0.05f, 0.85f));
        const float t = std::max(1.f, 1.5f * view_.scale);
        dl_.AddLine({c.x - r, c.y}, {c.x + r, c.y}, line, t);
        dl_.AddLine({c.x, c.y - r}, {c.x, c.y + r}, line, t);
        // Four short marks below the centre, 0.12 r apart, the last at 0.48 r.
        for (int k = 1; k <= 4; ++k) {
          const float y = c.y + static_cast<float>(k) * r * 0.12f;
          dl_.AddLine({c.x - r * 0.04f, y}, {c.x + r * 0.04f, y}, line, t);
        }
        break;
      }
      case Icon::Gift: {
        const ImU32 box = Col(glm::vec4(0.85f, 0.22f, 0.3f, 1.f) * tint);
        const ImU32 lid = Col(glm::vec4(0.95f, 0.3f, 0.38f, 1.f) * tint);
        const ImU32 ribbon = Col(glm::vec4(1.f, 0.82f, 0.25f, 1.f) * tint);
        dl_.AddRectFilled(at(-0.36f, -0.06f), at(0.36f, 0.44f), box, 0.04f * s);
        dl_.AddRectFilled(at(-0.42f, -0.2f), at(0.42f, -0.04f), lid, 0.04f * s);
        // Drawn over both box and lid, so the ribbon runs unbroken from the lid's top to the
        // bottom.
        dl_.AddRectFilled(at(-0.06f, -0.2f), at(0.06f, 0.44f), ribbon);
        dl_.AddCircle(at(-0.12f, -0.3f), 0.1f * s, ribbon, 0, 0.05f * s);
        dl_.AddCircle(at(0.12f, -0.3f), 0.1f * s, ribbon, 0, 0.05f * s);
        break;
      }
      case Icon::None: break;
    }
  }

  void DrawSlider(const engine::Slider& sl, const PixelBox& b, bool lit) {
    const float range = sl.maxValue - sl.minValue;
    // An empty or reversed range shows as zero instead of dividing by it, and a value outside the
    // range is held at the nearer end.
    const float t = range > 0 ? std::clamp((sl.Value() - sl.minValue) / range, 0.f, 1.f) : 0.f;
    const float th = std::clamp(b.h() * 0.3f, 3.f * view_.scale, 10.f * view_.scale);
    const float x = b.min.x + t * b.w();
    const float y = b.center.y;
    if (!sl.interactable) {
      // A bar: the share filled in across the whole box, nothing to take hold of.
      const float round = std::min(b.h() / 2, 6.f * view_.scale);
      dl_.AddRectFilled(V(b.min), V(b.max), Col(kTrack), round);
      // Left out at zero, where the rounded rectangle would have no width.
      if (x > b.min.x) dl_.AddRectFilled(V(b.min), {x, b.max.y}, Col(kAccent), round);
      return;
    }
    // The knob travels inside the box: at either end it stays within the slider's own room.
    const float rest = std::min({b.h() * 0.5f, 14.f * view_.scale, b.w() * 0.5f});
    const float r = rest * (lit ? 1.12f : 1.f);
    // Placed by the resting radius, not the enlarged one, so the knob does not shift when it
    // lights up. For a box 200 x 40 at scale 1 rest is 14, and t = 0.25 puts the knob 14 + 0.25 x
    // 172 = 57 from the left.
    const float kx = b.min.x + rest + t * (b.w() - 2 * rest);
    dl_.AddRectFilled({b.min.x, y - th / 2}, {b.max.x, y + th / 2}, Col(kTrack), th / 2);
    if (kx > b.min.x) dl_.AddRectFilled({b.min.x, y - th / 2}, {kx, y + th / 2}, Col(kAccent), th / 2);
    dl_.AddCircleFilled({kx, y}, r, Col(kKnob));
    dl_.AddCircle({kx, y}, r, Col(kAccent), 0, std::max(1.f, 2.f * view_.scale));
  }

  void DrawSwitch(const engine::Switch& sw, const PixelBox& b) {
    const float r = b.h() / 2;
    dl_.AddRectFilled(V(b.min), V(b.max), Col(sw.IsOn() ? kAccent : kOff), r);
    // Leaves a 3 pixel rim at scale 1. The knob's centre lies r from the end, the same point the
    // rounded end is drawn about, so the rim is even.
    const float knob = std::max(1.f, r - 3.f * view_.scale);
    const float x = sw.IsOn() ? b.max.x - r : b.min.x + r;
    dl_.AddCircleFilled({x, b.center.y}, knob, Col(kKnob));
  }

  void DrawText(const engine::TextLabel& label, const PixelBox& b) {
    const TextBlock block = LayText(fonts_, label.text, label.fontSize * view_.scale, b.w());
    if (block.lines.empty()) return;
    ImFont* font = FontOf(fonts_, block.size);
    const ImU32 col = Col(label.color);
    // Lines are exactly one font size apart, so the block is the size times the number of lines
    // high. A block higher than the box sticks out equally above and below; LayOut reports that
    // through `fits`.
    float y = b.center.y - block.size * static_cast<float>(block.lines.size()) / 2;
    for (const auto& line : block.lines) {
      // Measured line by line, since centring and right alignment depend on each line's own width.
      const float w = font->CalcTextSizeA(block.size, FLT_MAX, 0, line.c_str()).x;
      float x = b.min.x;
      if (label.align == engine::TextLabel::Align::Center) x = b.center.x - w / 2;
      if (label.align == engine::TextLabel::Align::Right) x = b.max.x - w;
      // Whole pixels keep the glyphs from being blurred between texels.
      dl_.AddText(font, block.size, {std::round(x), std::round(y)}, col, line.c_str());
      y += block.size;
    }
  }

  // Turns the vertices added since `from` about c by angle (counter-clockwise on screen).
  void Turn(int from, glm::vec2 c, float angle) {
    const float co = std::cos(angle), s = std::sin(angle);
    for (int i = from; i < dl_.VtxBuffer.Size; ++i) {
      ImVec2& p = dl_.VtxBuffer[i].pos;
      // dy is taken upwards, so the usual rotation formula applies, and it is flipped back when
      // written. A point 10 to the right turned by 90 degrees ends up 10 above the centre.
      const float dx = p.x - c.x, dy = c.y - p.y;
      p.x = c.x + dx * co - dy * s;
      p.y = c.y - (dx * s + dy * co);
    }
  }

  ImDrawList& dl_;
  const UiView& view_;
  PointerLook pointer_;
  const Fonts& fonts_;
  const PictureShelf* pictures_;
  // One entry for each object entered and not yet left, including those that do not clip.
  std::vector<Clip> clips_;
  // How many masks are open now, which is also the depth passed to the callbacks.
  int masks_ = 0;
};

}  // namespace

UiPainter::UiPainter() = default;
// The job writes to the atlas: it is waited for first (the future's end waits).
UiPainter::~UiPainter() {
  if (fontJob_.valid()) fontJob_.wait();
}

void UiPainter::StartFonts() {
  // Does nothing while a job is running or once an atlas exists, so it can be called early and
  // again from FinishFonts.
  if (fontJob_.valid() || atlas_) return;
  fonts_.clear();
  // The job gets a plain pointer to this atlas and a reference to fonts_, so neither may be
  // replaced or destroyed until it ends.
  atlas_ = std::make_unique<ImFontAtlas>();
  // Only the atlas and fonts_ are touched: nothing reads them until FinishFonts.
  fontJob_ = std::async(std::launch::async, [atlas = atlas_.get(), &fonts = fonts_]() -> std::string {
    // Latin with accents, dashes and quotes, the euro, arrows, stars and ticks.
    static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x2030, 0x203A, 0x20AC, 0x20AC,
                                      0x2190, 0x2193, 0x2605, 0x2606, 0x2713, 0x2714, 0};
    std::string note;
    std::error_code ec;
    if (std::filesystem::is_regular_file(kFontPath, ec)) {
      for (float size : kFontSizes) {
        ImFontConfig cfg;
        cfg.OversampleH = size < 30 ? 2 : 1;  // large glyphs look fine without, and keep the atlas small
        cfg.OversampleV = 1;
        // ImGui keeps the pointer to the ranges rather than a copy, which is why the table is
        // static. Sizes are added in the order of kFontSizes, and the font lookups rely on that
        // order rising.
        if (ImFont* f = atlas->AddFontFromFileTTF(kFontPath, size, &cfg, kRanges)) fonts.push_back({size, f});
      }
    }
    // Also reached when the file exists but no size could be loaded. The built-in font keeps the
    // list from staying empty, in which case LayOut and Paint would produce nothing.
    if (fonts.empty()) {
      note = std::string("text face ") + kFontPath + " not found; using the built-in font";
      ImFontConfig cfg;
      cfg.SizePixels = 13;
      fonts.push_back({13.f, atlas->AddFontDefault(&cfg)});
    }
    // Laid out, and in the four bytes a texel the UI renderer uploads, here rather than at
    // the first frame.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels is what builds the atlas. The pointer is not needed here, because the
    // atlas keeps the result.
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    return note;
  });
}

ImFontAtlas* UiPainter::FinishFonts(std::string* note) {
  // Makes this call enough by itself when nobody started the fonts earlier.
  StartFonts();
  if (fontJob_.valid()) {
    // get() waits for the job and leaves the future invalid, so the message is handed over once
    // and later calls go straight to the atlas. `note` is left alone when there is nothing to say.
    // The atlas remains owned by this object.
    std::string said = fontJob_.get();
    if (note && !said.empty()) *note = said;
  }
  return atlas_.get();
}

ImFont* UiPainter::FontFor(float pixels) const {
  // The same choice as FontOf, but an empty list gives null instead of being a broken
  // precondition.
  for (auto& [prepared, font] : fonts_)
    if (prepared >= pixels * 0.9f) return font;
  return fonts_.empty() ? nullptr : fonts_.back().second;
}

std::vector<WidgetOnScreen> UiPainter::LayOut(engine::Engine& e, const UiView& view,
                                              std::vector<WidgetOnScreen> under) const {
  // Entries of whatever lies beneath come first, so a full-screen panel found below can remove
  // them too.
  std::vector<WidgetOnScreen> out = std::move(under);
  if (fonts_.empty()) return {};
  // Pixel bounds the clipping parents leave, the screen's own area first.
  struct Area {
    glm::vec2 min, max;
  };
  // Works like the Painter's clip stack but holds plain rectangles: a circular or turned clip
  // counts here by its bounding box.
  std::vector<Area> clips{{view.AreaMin(), view.AreaMax()}};
  size_t hiddenBefore = 0;  // entries drawn before the last full-screen panel that holds the pointer
  auto pixels = [&](const WidgetBox& box) {
    const glm::vec2 a = view.ToPixels({box.BoundsMin().x, box.BoundsMax().y});
    const glm::vec2 b = view.ToPixels({box.BoundsMax().x, box.BoundsMin().y});
    return Area{a, b};
  };
  auto enter = [&](engine::SceneObject& o) {
    const auto* rect = o.GetComponent<engine::UIRect>();
    if (!rect) {
      // Each path through `enter` pushes exactly one area before it can return, because the leave
      // call pops one regardless.
      clips.push_back(clips.back());
      return;
    }
    const WidgetBox box = BoxOf(o);
    const Area whole = pixels(box);
    const Area& clip = clips.back();
    const Area cut{glm::max(whole.min, clip.min), glm::min(whole.max, clip.max)};
    // `clip` refers into the vector this push may move, so it must not be read afterwards. A
    // widget's own clip applies to its children; the widget itself is cut by `cut` either way.
    clips.push_back(rect->clip ? cut : clip);
    const bool fullScreen = box.size.x >= UiView::kRefWidth - 1 && box.size.y >= UiView::kRefHeight - 1;
    const auto* panel = o.GetComponent<engine::Panel>();
    // Taken before the panel's own entry is added, so the panel stays in the list: with five
    // entries so far, those five go. A fill at least half opaque counts as covering, even without
    // a panel that holds the pointer.
    if (fullScreen && ((panel && panel->holdsPointer) || rect->color.a >= 0.5f)) hiddenBefore = out.size();
    // Widgets clipped away, or left with less than half a pixel, are not listed. Their area has
    // been pushed already, so the stack stays even.
    if (cut.max.x - cut.min.x < 0.5f || cut.max.y - cut.min.y < 0.5f) return;

    auto enabled = [&o](auto* c) { return c && c->IsEnabled() ? c : nullptr; };
    const auto* button = enabled(o.GetComponent<engine::Button>());
    const auto* slider = enabled(o.GetComponent<engine::Slider>());
    const auto* sw = enabled(o.GetComponent<engine::Switch>());
    const auto* img = enabled(o.GetComponent<engine::Image>());
    const auto* label = enabled(o.GetComponent<engine::TextLabel>());
    const bool text = label && !label->text.empty() && label->color.a > 0;
    WidgetOnScreen w;
    // The first match names the widget, so a button with an image and a label is listed once, as a
    // button, and its text is still reported below.
    if (button)
      w.kind = "button";
    else if (slider)
      w.kind = slider->interactable ? "slider" : "bar";
    else if (sw)
      w.kind = "switch";
    else if (img && img->color.a > 0)
      w.kind = "image";
    else if (text)
      w.kind = "label";
    else if (rect->color.a > 0)
      w.kind = "fill";
    else
      return;  // a layout box: draws nothing
    w.object = &o;
    w.mark = rect->mark;
    w.min = cut.min;
    w.max = cut.max;
    if (box.angle != 0.f && !box.round) {  // a circle turned is the same circle
      // Given in degrees, with the unclipped centre and size, since min and max describe just the
      // upright bounds.
      w.turn = box.angle * 180.f / kPi;
      w.centre = view.ToPixels(box.center);
      w.size = box.size * view.scale;
    }
    if (text) {
      const float asked = label->fontSize * view.scale;
      const glm::vec2 size = box.size * view.scale;
      const TextBlock block = LayText(fonts_, label->text, asked, size.x);
      w.hasText = true;
      w.text = label->text;
      // 1 unless LayText had to shrink the text: asked for 20 and laid out at 9.8, it is 0.49.
      w.textScale = asked > 0 ? block.size / asked : 1.f;
      // Half a pixel of grace: the measure and the box are both in fractional pixels.
      w.fits = block.width <= size.x + 0.5f && block.size * static_cast<float>(block.lines.size()) <= size.y + 0.5f;
    }
    out.push_back(w);
  };
  WalkShown(e, enter, [&](engine::SceneObject&) { clips.pop_back(); });
  // Done after the walk, when the last covering panel is known.
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(hiddenBefore));
  return out;
}

void UiPainter::Paint(engine::Engine& e, ImDrawList& dl, const UiView& view, const PointerLook& pointer) const {
  if (fonts_.empty()) return;  // LoadFonts first
  Painter p(dl, view, pointer, fonts_, pictures_);
  // `false` replaces the list's current clip instead of cutting it down, so the view's own area is
  // the outer limit for the widgets.
  dl.PushClipRect(V(view.AreaMin()), V(view.AreaMax()), false);
  WalkShown(e, [&](engine::SceneObject& o) { p.Enter(o); }, [&](engine::SceneObject& o) { p.Leave(o); });
  dl.PopClipRect();
}

}  // namespace window
