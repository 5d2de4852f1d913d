/*
 * Turns spawned enemies into markers copied from a template, and moves them at the physics step to
 * their offset from the view rig, scaled to frame units. The spawner hooks add and remove markers;
 * PlaceMarkers changes their place and look but not the list. Marker positions stay in world axes,
 * and turning the frame that holds them brings the view's heading to the top.
 */
#include "game/level/mini_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/enemy.h"

namespace game {
namespace {
constexpr float kSameSpot = 0.00001f;  // horizontal distances up to this have no direction
constexpr float kRadToDeg = 57.29577951f;
}  // namespace

void MiniMapPanel::FirstFrame() {
  MinDistance = 0;
  if (const engine::UIRect* frame = MiniMapFrame; frame && ScaleVal > 0) {
    // For a 120 by 120 frame and a mark 12 long, the rim is 60 - 6 - 1 = 53 frame units, which at
    // a scale of 0.1 is 530 world units.
    const float rim = std::min(frame->Width(), frame->Height()) * 0.5f - rimMarkSize.y * 0.5f - 1.0f;
    MaxDistance = std::max(rim, 0.0f) / ScaleVal;
  }
  if (engine::SceneObject* cam = GetEngine().FindWithTag("MainCamera")) ViewCamera = cam->Parent();
}

void MiniMapPanel::PhysicsStep() {
  if (ReadySuccess) PlaceMarkers();
}

void MiniMapPanel::RegisterEnemy(engine::SceneObject& monster) {
  engine::Engine& e = GetEngine();
  MiniMapItem* tmpl = PointTemplate;
  engine::UIRect* frame = MiniMapFrame;
  if (!tmpl || !frame) {
    e.GetLog().Error("mini-map: no marker template or frame; " + monster.name + " gets no marker");
    return;
  }
  engine::SceneObject& copy = e.CopyTemplate(tmpl->Object(), &frame->Object());
  MiniMapItem* item = copy.GetComponent<MiniMapItem>();
  if (!item) {
    e.GetLog().Error("mini-map: the marker template makes no marker");
    // Otherwise a copy that no list entry refers to would stay in the frame.
    e.Destroy(copy);
    return;
  }
  copy.name = "MiniMapItem-" + std::to_string(made_++);
  // Read while the copy still looks like the template; ShowOnRim needs these to turn a rim mark
  // back into a dot.
  if (const auto* r = copy.GetComponent<engine::UIRect>()) {
    dotSize_ = r->sizeDelta;
    dotRound_ = r->round;
  }
  item->monsterObj = &monster;
  item->healthSc = monster.GetComponent<kit::EnemyHealth>();
  copy.SetActive(true);
  EnemyMiniList.emplace_back(item);
  ReadySuccess = true;
}

void MiniMapPanel::UnRegisterEnemy(engine::SceneObject& monster) {
  for (size_t k = EnemyMiniList.size(); k-- > 0;) {
    MiniMapItem* item = EnemyMiniList[k].get();
    // The enemy reporting is alive, so a marker whose enemy is gone cannot be its own, even
    // if a new object now sits at the old address.
    if (!item || item->monsterObj.get() != &monster) continue;
    GetEngine().Destroy(item->Object());
    EnemyMiniList.erase(EnemyMiniList.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
}

void MiniMapPanel::PlaceMarkers() {
  const engine::SceneObject* rig = ViewCamera.get();
  engine::UIRect* frameRect = MiniMapFrame;
  if (!rig || !frameRect) return;
  const glm::vec3 cw = rig->WorldPosition();
  const float cx = cw.x, cz = cw.z;
  const float lo = MinDistance, hi = MaxDistance, scale = ScaleVal;
  bool placed = false;
  const engine::Ref<MiniMapItem>* items = EnemyMiniList.data();
  for (size_t k = EnemyMiniList.size(); k-- > 0;) {
    MiniMapItem* item = items[k].get();
    if (!item) continue;
    // A marker skipped here or by the health test below keeps its last place; removing it is left
    // to UnRegisterEnemy.
    const engine::SceneObject* monster = item->monsterObj.get();
    if (!monster) continue;
    // Without a damage component there is nothing to say the enemy is dead.
    if (item->healthSc.raw() && (!item->healthSc.alive() || item->healthSc.raw()->hitPoints <= 0.0f)) continue;
    const glm::vec3 ew = monster->Parent() ? monster->WorldPosition() : monster->local.position;
    const float dx = ew.x - cx, dz = ew.z - cz;
    const float len = std::sqrt(dx * dx + dz * dz);
    const float inv = len > kSameSpot ? 1.0f / len : 0.0f;
    // An enemy at (30, 40) is 50 away, so d is 50 * 0.1 / 50 = 0.1 and the mark sits at (3, 4).
    // Beyond hi the length is held at hi * scale. On the same spot inv is 0, which puts the mark
    // at the centre instead of dividing by zero.
    const float d = std::max(lo, std::min(len, hi)) * scale * inv;
    engine::SceneObject& mark = item->Object();
    mark.local.position = glm::vec3(dx * d, dz * d, 0.0f);
    ShowOnRim(*item, len > hi, dx, dz);
    placed = true;
  }
  // At yaw 90 the view looks along +x, and a quarter turn anticlockwise brings a mark at (d, 0) to
  // the top.
  if (placed) frameRect->Object().local.euler = glm::vec3(0.0f, 0.0f, rig->local.euler.y);
}

void MiniMapPanel::ShowOnRim(MiniMapItem& item, bool onRim, float dx, float dz) {
  engine::SceneObject& mark = item.Object();
  auto* rect = mark.GetComponent<engine::UIRect>();
  if (onRim) {
    // Its length along the way out: the frame's up (0, 1) turned to (dx, dz).
    mark.local.euler.z = std::atan2(-dx, dz) * kRadToDeg;
  } else if (item.onRim) {
    mark.local.euler.z = 0.0f;
  }
  // Size and shape change just when the marker crosses the rim, while the angle above follows the
  // enemy at every placement.
  if (rect && onRim != item.onRim) {
    rect->sizeDelta = onRim ? rimMarkSize : dotSize_;
    rect->round = !onRim && dotRound_;
  }
  // Stored last, since the tests above compare with the previous state.
  item.onRim = onRim;
}

}  // namespace game
