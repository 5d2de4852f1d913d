#pragma once
// The simulated ad, drawn over the whole screen while it shows: what is showing, a countdown to
// its end and a SKIP button. SKIP ends it at once (the game hears "skipped"); the countdown's
// end is the simulator's own (it reports "finished").
#include <glm/glm.hpp>

#include "window/render_layout.h"
#include "window/render_ui.h"

struct ImDrawList;

namespace platform {

class AdSimulator;

class AdOverlay {
 public:
  // A colour no screen of the game uses, so a shot tells the ad apart at a glance.
  static constexpr glm::vec4 kBackdrop{0.78f, 0.16f, 0.48f, 1.f};
  static constexpr glm::vec4 kSkipFill{0.1f, 0.1f, 0.12f, 0.85f};

  explicit AdOverlay(AdSimulator& ads) : ads_(ads) {}

  bool Showing() const;
  // The SKIP button, in UI units: the reference layout's bottom-right corner.
  static WidgetBox SkipBox();

  // The mouse, in UI units. While an ad shows the overlay takes every press and release
  // (nothing under it reacts); a press and release both on SKIP skip the ad. Press and Release
  // return whether the overlay took the event.
  void Move(glm::vec2 p) { pointer_ = p; }
  bool Press(glm::vec2 p);
  bool Release(glm::vec2 p);

  void Paint(ImDrawList& dl, const UiView& view, const UiPainter& fonts) const;

 private:
  AdSimulator& ads_;
  glm::vec2 pointer_{1e9f};
  bool pressedSkip_ = false;
};

}  // namespace platform
