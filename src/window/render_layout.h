#pragma once
// Where the widget model lands on screen: the fitted view of the reference layout, each UI
// object's box, the draw order, and which widget a screen point hits. No drawing here, so the
// window's pointer handling and the tests share it with the painter.
#include <functional>

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace window {

// The 1280x720 reference layout scaled to fit a frame buffer, centred, with bars on the long
// side. UI units have their origin at the screen centre and y up; pixels start top left, y down.
struct UiView {
  static constexpr float kRefWidth = 1280.f;
  static constexpr float kRefHeight = 720.f;

  int pixelWidth = 1280;
  int pixelHeight = 720;
  float scale = 1.f;          // pixels per UI unit
  glm::vec2 origin{640.f, 360.f};  // pixel position of UI (0, 0)

  static UiView Fit(int pixelWidth, int pixelHeight);
  glm::vec2 ToPixels(glm::vec2 ui) const { return {origin.x + ui.x * scale, origin.y - ui.y * scale}; }
  glm::vec2 ToUi(glm::vec2 px) const { return {(px.x - origin.x) / scale, (origin.y - px.y) / scale}; }
  // The reference area in pixels (top-left and bottom-right corners).
  glm::vec2 AreaMin() const { return ToPixels({-kRefWidth / 2, kRefHeight / 2}); }
  glm::vec2 AreaMax() const { return ToPixels({kRefWidth / 2, -kRefHeight / 2}); }
};

// A UI object's rectangle in UI units: centre and size as the engine's RectOnScreen has them,
// turned by the object's world rotation about the screen axis.
struct WidgetBox {
  glm::vec2 center{0.f};
  glm::vec2 size{0.f};
  float angle = 0.f;  // radians, counter-clockwise
  bool round = false;

  bool Contains(glm::vec2 p) const;
  // Axis-aligned bounds of the turned box (of the circle when round).
  glm::vec2 BoundsMin() const;
  glm::vec2 BoundsMax() const;
};

// Only objects with a UIRect have a box; others get an empty one at their position.
WidgetBox BoxOf(const engine::SceneObject& o);

// Visits the objects the screen shows, in draw order: the active scene's roots, then the
// persistent roots, each depth first; inactive and destroyed objects, rectangles not to be
// shown (UIRect::shown), and their subtrees are skipped. leave runs after an object's children.
void WalkShown(engine::Engine& e, const std::function<void(engine::SceneObject&)>& enter,
               const std::function<void(engine::SceneObject&)>& leave = {});

// The nearest object, from o upwards, with an active pointer handler: where the engine delivers
// pointer events aimed at o. Null when there is none.
engine::SceneObject* PointerOwner(engine::SceneObject* o);

// Whether the object stops the pointer: it takes pointer events itself or draws a fill or an
// image. Transparent layout boxes and text let the pointer through to what is below.
bool StopsPointer(const engine::SceneObject& o);

// The top-most shown object under the point (UI units) that stops the pointer, searching in
// reverse draw order and honouring clipping parents. Under a shown panel that holds the
// pointer (pause, results, menus) play takes no press: what no such panel holds (the HUD, the
// touch layer, the view) is passed over. Null when nothing is hit, and outside the reference
// area.
engine::SceneObject* HitTest(engine::Engine& e, glm::vec2 uiPoint);

}  // namespace window
