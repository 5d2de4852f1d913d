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
}  // namespace platform

namespace window {

class AdOverlay {
 public:
  // A colour no screen of the game uses, so a shot tells the ad apart at a glance.
  static constexpr glm::vec4 kBackdrop{0.78f, 0.16f, 0.48f, 1.f};
  static constexpr glm::vec4 kSkipFill{0.1f, 0.1f, 0.12f, 0.85f};

  explicit AdOverlay(platform::AdSimulator& ads) : ads_(ads) {}

  bool Showing() const;
  // The SKIP button, in UI units: the reference layout's bottom-right corner.
  static WidgetBox SkipBox();

  // A press where SKIP was, this long after the ad left the screen, is still the overlay's: a
  // click aimed at SKIP as the ad ended by itself must not land on the game under it.
  static constexpr float kSkipAfterSeconds = 0.5f;

  // The mouse, in UI units. While an ad shows the overlay takes every press (nothing under it
  // reacts); a press and release both on SKIP skip the ad. TakesPress says whether a press at p
  // is the overlay's; Press returns the same and takes it.
  void Move(glm::vec2 p) { pointer_ = p; }
  bool TakesPress(glm::vec2 p) const;
  bool Press(glm::vec2 p);
  // Ends a press the overlay took: skips when the press began and ended on SKIP.
  void Release(glm::vec2 p);
  // Once a frame, before the game's, with the frame's seconds: notes an ad that left.
  void Frame(float dt);
  // An ad is showing or has just left: the game does not take the pointer for look yet.
  bool Busy() const;

  void Paint(ImDrawList& dl, const UiView& view, const UiPainter& fonts) const;

 private:
  platform::AdSimulator& ads_;
  bool JustEnded() const { return afterAd_ > 0 || (wasShowing_ && !Showing()); }

  glm::vec2 pointer_{1e9f};
  bool pressedSkip_ = false;
  bool wasShowing_ = false;  // at the last Frame
  float afterAd_ = 0;        // seconds left of kSkipAfterSeconds
};

}  // namespace window
