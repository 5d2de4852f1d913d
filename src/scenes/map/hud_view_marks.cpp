#include "engine/ui.h"
#include "game/level/zoom_ui.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/widgets.h"

namespace scenes::hud {
namespace {
constexpr glm::vec4 kMark{1.0f, 1.0f, 1.0f, 0.85f};
constexpr glm::vec4 kHitMark{1.0f, 0.35f, 0.25f, 0.95f};
constexpr glm::vec4 kHurt{0.85f, 0.05f, 0.05f, 0.45f};
constexpr float kEdgeThickness = 36;
}  // namespace

void BuildZoomUI(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons) {
  engine::SceneObject& zoomRoot = s.CreateRoot("ZoomUI");
  zoomRoot.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  engine::SceneObject& overlay = Rect(zoomRoot, "ZoomUIObj", {0, 0}, kCanvas);
  auto& scope = overlay.AddComponent<engine::Image>();
  scope.picture = "scope_overlay";
  scope.color = {0.25f, 0.25f, 0.25f, 0.85f};
  Rect(overlay, "Crosshair", {0, 0}, {24, 24}, {1, 0.2f, 0.2f, 0.9f}).GetComponent<engine::UIRect>()->round = true;
  overlay.SetActive(false);
  auto& zoom = zoomRoot.AddComponent<game::ZoomUI>();
  zoom.player = &player;
  zoom.weaponSet = &weapons;
  zoom.ZoomUIObj = &overlay;
}

ViewMarks BuildViewMarks(engine::Scene& s) {
  engine::SceneObject& marks = s.CreateRoot("HudMarks");
  marks.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  engine::SceneObject& crosshair = Rect(marks, "Crosshair", {0, 0}, {44, 44});
  for (glm::vec2 at : {glm::vec2(0, 14), glm::vec2(0, -14), glm::vec2(14, 0), glm::vec2(-14, 0)})
    Rect(crosshair, "Tick", at, at.x == 0 ? glm::vec2(3, 12) : glm::vec2(12, 3), kMark);
  engine::SceneObject& hitMark = Rect(marks, "HitMark", {0, 0}, {44, 44});
  for (float angle : {45.f, -45.f}) {
    engine::SceneObject& bar = Rect(hitMark, "Stroke", {0, 0}, {4, 30}, kHitMark);
    bar.local.euler.z = angle;
  }
  hitMark.SetActive(false);
  engine::SceneObject& edge = Rect(marks, "EdgeFlash", {0, 0}, kCanvas);
  const float w = kCanvas.x, h = kCanvas.y, t = kEdgeThickness;
  Rect(edge, "Top", {0, (h - t) / 2}, {w, t}, kHurt);
  Rect(edge, "Bottom", {0, -(h - t) / 2}, {w, t}, kHurt);
  Rect(edge, "Left", {-(w - t) / 2, 0}, {t, h - 2 * t}, kHurt);
  Rect(edge, "Right", {(w - t) / 2, 0}, {t, h - 2 * t}, kHurt);
  edge.SetActive(false);
  return {&crosshair, &hitMark, &edge};
}

}  // namespace scenes::hud
