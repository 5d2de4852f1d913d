#pragma once
// The widget model: layout rectangles, buttons, images, sliders, switches and text labels.
// Nothing here draws; renderers read these components.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/signal.h"

namespace engine {

// Base of UI panels, so tools and renderers can tell panels from other widgets.
class Panel : public Component {
 public:
  // A panel that takes the pointer while shown (menus, pause and result screens). Panels laid
  // over play, such as a HUD, leave it to the game's look control.
  bool holdsPointer = true;
};

// Marks a UI object; its local position is the centre offset from the parent's centre (y up).
class UIRect : public Component {
 public:
  glm::vec2 sizeDelta{100.f, 100.f};
  float Width() const { return sizeDelta.x; }
  float Height() const { return sizeDelta.y; }
  glm::vec4 color{0.f, 0.f, 0.f, 0.f};  // background fill; alpha 0 draws nothing
  bool clip = false;                    // children drawn only inside this rect
  bool round = false;                   // drawn as a circle
  // False: the object and its children stay active and work as before (the driver's clicks
  // reach them), but the screen neither draws them nor lets the pointer reach them.
  bool shown = true;
  // A mark that play places on a map (a radar's blips): it may lie on another such mark.
  bool mark = false;
};

class Button : public Component, public PointerHandler {
 public:
  Signal<> onClick;
  bool interactable = true;
  void OnPointerClick(const PointerEvent&) override;
  void Press();  // what a click does
};

class Image : public Component {
 public:
  std::string picture;
  std::string overridePicture;  // shown instead of picture while set
  glm::vec4 color{1.f};
  const std::string& Shown() const { return overridePicture.empty() ? picture : overridePicture; }
};

class Slider : public Component, public PointerHandler {
 public:
  float minValue = 0, maxValue = 1;
  // False for a bar that only shows a share (health, loading): drawn without a knob, and the
  // pointer passes it by.
  bool interactable = true;
  Signal<float> onValueChanged;
  float Value() const { return value_; }
  // Clamps to the range; the change event fires when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void OnDrag(const PointerEvent& e) override;
  void OnPointerDown(const PointerEvent& e) override;

 private:
  void SetFromPointer(const PointerEvent& e);
  float value_ = 0;
};

class Switch : public Component, public PointerHandler {
 public:
  Signal<bool> onValueChanged;
  bool IsOn() const { return on_; }
  void SetOn(bool on);  // fires when it changes
  void SetOnWithoutNotify(bool on) { on_ = on; }
  void OnPointerClick(const PointerEvent&) override { SetOn(!on_); }

 private:
  bool on_ = true;
};

class TextLabel : public Component {
 public:
  std::string text;
  float fontSize = 24;
  glm::vec4 color{1.f};
  enum class Align { Left, Center, Right } align = Align::Center;
};

// A UI object's rectangle in screen units (centre, size), following the parents' positions.
struct ScreenRect {
  glm::vec2 center;
  glm::vec2 size;
};
ScreenRect RectOnScreen(const SceneObject& o);
// Whether the screen shows the object: active in the hierarchy, and no rectangle from it up
// set not to be shown.
bool ShownOnScreen(const SceneObject& o);

}  // namespace engine
