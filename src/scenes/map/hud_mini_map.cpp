#include "engine/ui.h"
#include "game/level/mini_map.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/widgets.h"

namespace scenes::hud {
namespace {
constexpr float kMiniMapFrame = 300;  // the radar's frame, square
// The yard is 60 units across, so 1.5 keeps every monster inside the 150-unit radius.
constexpr float kMiniMapScale = 1.5f;
}  // namespace

game::MiniMapPanel& BuildMiniMapPanel(engine::SceneObject& rootObj) {
  // Radar, top right. Shown by the root when it starts.
  engine::SceneObject& mapObj = Rect(rootObj, "MiniMapPanel", {470, 190}, {320, 320}, kHudBack);
  auto& miniMap = mapObj.AddComponent<game::MiniMapPanel>();
  miniMap.ScaleVal = kMiniMapScale;
  engine::SceneObject& frameObj = Rect(mapObj, "MiniMapFrame", {0, 0}, {kMiniMapFrame, kMiniMapFrame},
                                       {0.10f, 0.22f, 0.16f, 0.75f});
  auto& frameRect = *frameObj.GetComponent<engine::UIRect>();
  frameRect.round = true;
  frameRect.clip = true;
  miniMap.MiniMapFrame = &frameRect;
  engine::SceneObject& point = frameObj.CreateChild("PointTemplate");
  point.templateBuild = [](engine::SceneObject& o) {
    auto& r = o.AddComponent<engine::UIRect>();
    r.sizeDelta = {10, 10};
    r.round = true;
    r.color = {0.95f, 0.2f, 0.2f, 1};
    o.AddComponent<game::MiniMapItem>();
  };
  point.templateBuild(point);
  point.SetActive(false);
  miniMap.PointTemplate = point.GetComponent<game::MiniMapItem>();
  Rect(mapObj, "PlayerMark", {0, 0}, {14, 14}, {1, 1, 1, 1}).GetComponent<engine::UIRect>()->round = true;
  mapObj.SetActive(false);
  return miniMap;
}

}  // namespace scenes::hud
