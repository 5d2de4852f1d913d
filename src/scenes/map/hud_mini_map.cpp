#include "engine/ui.h"
#include "game/level/mini_map.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/widgets.h"

namespace scenes::hud {
namespace {
constexpr float kMiniMapPanel = 200;  // the radar with its backing, square
constexpr float kMiniMapFrame = 188;  // the round frame the marks lie in
// Frame units a metre: a monster two metres off lies 16 units from the player's dot, well apart
// from it; the rim is some 11 metres out, and farther monsters sit on it.
constexpr float kMiniMapScale = 8.f;
constexpr glm::vec2 kDot{8, 8};
constexpr glm::vec2 kRimMark{5, 14};
}  // namespace

game::MiniMapPanel& BuildMiniMapPanel(engine::SceneObject& rootObj) {
  // Radar, top right. Shown by the root when it starts.
  engine::SceneObject& mapObj = Rect(rootObj, "MiniMapPanel", {525, 255}, {kMiniMapPanel, kMiniMapPanel}, kHudBack);
  auto& miniMap = mapObj.AddComponent<game::MiniMapPanel>();
  miniMap.ScaleVal = kMiniMapScale;
  miniMap.rimMarkSize = kRimMark;
  engine::SceneObject& frameObj = Rect(mapObj, "MiniMapFrame", {0, 0}, {kMiniMapFrame, kMiniMapFrame},
                                       {0.10f, 0.22f, 0.16f, 0.75f});
  auto& frameRect = *frameObj.GetComponent<engine::UIRect>();
  frameRect.round = true;
  frameRect.clip = true;
  miniMap.MiniMapFrame = &frameRect;
  engine::SceneObject& point = frameObj.CreateChild("PointTemplate");
  point.templateBuild = [](engine::SceneObject& o) {
    auto& r = o.AddComponent<engine::UIRect>();
    r.sizeDelta = kDot;
    r.round = true;
    r.mark = true;
    r.color = {0.95f, 0.2f, 0.2f, 1};
    o.AddComponent<game::MiniMapItem>();
  };
  point.templateBuild(point);
  point.SetActive(false);
  miniMap.PointTemplate = point.GetComponent<game::MiniMapItem>();
  auto& playerMark = *Rect(mapObj, "PlayerMark", {0, 0}, {10, 10}, {1, 1, 1, 1}).GetComponent<engine::UIRect>();
  playerMark.round = true;
  playerMark.mark = true;
  mapObj.SetActive(false);
  return miniMap;
}

}  // namespace scenes::hud
