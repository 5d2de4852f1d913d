/*
 * Builds two canvas-sized roots for the level's view: the scope overlay, and the marks drawn over
 * the world. The builders only lay out widgets, choose which start hidden and hand them to the
 * components that drive them: the scope to its zoom component, the arcs to the one that follows
 * the player, the captions to the banner. The remaining marks go back to the caller in a
 * ViewMarks, for the status panel to show and hide. Only the crosshair's ticks start visible.
 */
#include <cmath>
#include <string>

#include "engine/ui.h"
#include "game/level/hit_arcs.h"
#include "game/level/wave_banner.h"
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
constexpr glm::vec4 kArc{1.0f, 0.25f, 0.12f, 0.9f};
constexpr glm::vec4 kNoAmmo{1.0f, 0.35f, 0.3f, 1.0f};
constexpr glm::vec4 kPickup{0.55f, 1.0f, 0.55f, 1.0f};
constexpr float kEdgeThickness = 36;
constexpr int kHitArcs = 6;  // attackers shown at once
// An arc: short bars along a curve that bows out towards the edge, drawn for a blow from
// straight ahead; the arcs' component turns it to where the blow came from.
constexpr int kArcBars = 7;
constexpr float kArcRadius = 240, kArcSpread = 30;  // the curve's radius, and its half-angle in degrees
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
  // The component sits on the root, not on the overlay it is given, so hiding the overlay leaves
  // the component's own object active.
  auto& zoom = zoomRoot.AddComponent<game::ZoomUI>();
  zoom.player = &player;
  zoom.weaponSet = &weapons;
  zoom.ZoomUIObj = &overlay;
}

ViewMarks BuildViewMarks(engine::Scene& s, kit::PlayerController& player) {
  engine::SceneObject& marks = s.CreateRoot("HudMarks");
  marks.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  engine::SceneObject& crosshair = Rect(marks, "Crosshair", {0, 0}, {44, 44});
  // Each tick is 12 long and centred 14 out, so it spans 8 to 20 from the middle and leaves the
  // aim point open.
  for (glm::vec2 at : {glm::vec2(0, 14), glm::vec2(0, -14), glm::vec2(14, 0), glm::vec2(-14, 0)})
    Rect(crosshair, "Tick", at, at.x == 0 ? glm::vec2(3, 12) : glm::vec2(12, 3), kMark);
  engine::SceneObject& hitMark = Rect(marks, "HitMark", {0, 0}, {44, 44});
  // Two strokes through the same centre, tilted opposite ways, make an X.
  for (float angle : {45.f, -45.f}) {
    engine::SceneObject& bar = Rect(hitMark, "Stroke", {0, 0}, {4, 30}, kHitMark);
    bar.local.euler.z = angle;
  }
  hitMark.SetActive(false);
  engine::SceneObject& edge = Rect(marks, "EdgeFlash", {0, 0}, kCanvas);
  const float w = kCanvas.x, h = kCanvas.y, t = kEdgeThickness;
  Rect(edge, "Top", {0, (h - t) / 2}, {w, t}, kHurt);
  Rect(edge, "Bottom", {0, -(h - t) / 2}, {w, t}, kHurt);
  // The side strips are shorter by both thicknesses (72 in all), so they meet the top and bottom
  // ones without overlapping; the colour is translucent, and doubled corners would look darker.
  Rect(edge, "Left", {-(w - t) / 2, 0}, {t, h - 2 * t}, kHurt);
  Rect(edge, "Right", {(w - t) / 2, 0}, {t, h - 2 * t}, kHurt);
  edge.SetActive(false);
  // Hit arcs at the edge, over the edge flash.
  engine::SceneObject& arcsObj = Rect(marks, "HitArcs", {0, 0}, kCanvas);
  auto& arcs = arcsObj.AddComponent<game::HitArcs>();
  for (int i = 0; i < kHitArcs; ++i) {
    engine::SceneObject& arc = Rect(arcsObj, "HitArc-" + std::to_string(i), {0, 0}, {260, 40});
    for (int b = 0; b < kArcBars; ++b) {
      // Spreads the bars evenly from -30 to 30 degrees: bar 0 gives -30, bar 3 gives 0, bar 6
      // gives 30. The division needs at least two bars.
      const float a = glm::radians(kArcSpread * (2.f * static_cast<float>(b) / (kArcBars - 1) - 1.f));
      // Taking the radius off the cosine puts the crown near the arc's own centre: the middle bar
      // lies at y 14, the end ones at x -120 and 120, y about -18. A bar's length is the chord of
      // one 10 degree step, about 42, plus 4 so neighbours overlap.
      engine::SceneObject& bar = Rect(arc, "Bar", {kArcRadius * std::sin(a), kArcRadius * (std::cos(a) - 1) + 14},
                                      {2 * kArcRadius * std::sin(glm::radians(kArcSpread) / (kArcBars - 1)) + 4, 10}, kArc);
      // Turned against the angle, each bar follows the curve's tangent, sloping down towards both
      // ends.
      bar.local.euler.z = -glm::degrees(a);
    }
    arc.SetActive(false);
    arcs.Arcs.emplace_back(&arc);
  }
  arcs.Follow(player);
  // Words by the crosshair, and what was just picked up under them.
  engine::SceneObject& noAmmo = Label(marks, "NoAmmoText", {0, -52}, {220, 34}, "NO AMMO", 24, kNoAmmo).Object();
  noAmmo.SetActive(false);
  engine::SceneObject& reload = Label(marks, "ReloadText", {0, -52}, {220, 34}, "RELOAD", 24, kHudGold).Object();
  reload.SetActive(false);
  auto& pickup = Label(marks, "PickupNotice", {0, -130}, {420, 34}, "", 24, kPickup);
  pickup.Object().SetActive(false);
  // The banner of the level's opening and of each wave.
  engine::SceneObject& bannerObj = Rect(marks, "WaveBanner", {0, 150}, {640, 200});
  auto& banner = bannerObj.AddComponent<game::WaveBanner>();
  banner.BannerLevel = &Label(bannerObj, "BannerLevel", {0, 55}, {600, 64}, "", 52, kHudGold);
  banner.BannerWave = &Label(bannerObj, "BannerWave", {0, 0}, {600, 44}, "", 34, {1, 1, 1, 1});
  banner.BannerCount = &Label(bannerObj, "BannerCount", {0, -70}, {200, 80}, "", 72, {1, 1, 1, 1});
  for (engine::TextLabel* l : {banner.BannerLevel, banner.BannerWave, banner.BannerCount}) l->Object().SetActive(false);
  // Must keep the order of ViewMarks's fields: the first five have the same type, so a swap would
  // still compile.
  return {&crosshair, &hitMark, &edge, &noAmmo, &reload, &pickup, &banner};
}

}  // namespace scenes::hud
