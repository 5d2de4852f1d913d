#include "window/world_view.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "game/menu/weapon_panel.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "window/render_window.h"
#include "scenes/weapon_catalogue.h"

namespace app {
namespace {

uint32_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The number at the end of a variant's name ("Head2" -> 2).
int VariantIndex(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  return i < name.size() ? std::stoi(name.substr(i)) : 0;
}

glm::mat4 Place(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size) {
  return glm::scale(glm::translate(frame, centre), size);
}

platform::WorldBox Box(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, glm::vec3 colour) {
  platform::WorldBox b;
  b.transform = Place(frame, centre, size);
  b.colour = glm::vec4(colour, 1.f);
  return b;
}

glm::vec3 ArenaColour(const kit::ArenaBox& b) {
  if (b.kind == kit::BoxKind::kFloor) return b.name == "Ground" ? glm::vec3(0.36f, 0.4f, 0.32f) : glm::vec3(0.5f, 0.46f, 0.38f);
  if (b.name.find("Wall") != std::string::npos) return {0.5f, 0.48f, 0.45f};
  static const glm::vec3 kObstacles[] = {
      {0.55f, 0.42f, 0.28f}, {0.3f, 0.45f, 0.55f}, {0.56f, 0.55f, 0.5f}, {0.6f, 0.54f, 0.38f}, {0.42f, 0.5f, 0.36f}};
  return kObstacles[NameHash(b.name) % std::size(kObstacles)];
}

// A gun of boxes, its barrel along +z, placed by `at`; the finish tells the weapons apart.
void AddGun(const glm::mat4& at, std::string_view name, bool scoped, std::vector<platform::WorldBox>& out) {
  static const glm::vec3 kFinish[] = {{0.3f, 0.31f, 0.33f}, {0.36f, 0.38f, 0.26f}, {0.5f, 0.42f, 0.3f}, {0.18f, 0.18f, 0.2f}};
  const glm::vec3 body = kFinish[NameHash(name) % std::size(kFinish)];
  const glm::vec3 metal{0.14f, 0.14f, 0.16f};
  out.push_back(Box(at, {0, 0, 0}, {0.07f, 0.09f, 0.36f}, body));
  out.push_back(Box(at, {0, 0.015f, 0.32f}, {0.03f, 0.03f, 0.3f}, metal));
  out.push_back(Box(at, {0, -0.1f, -0.1f}, {0.05f, 0.14f, 0.07f}, metal));
  if (scoped)
    out.push_back(Box(at, {0, 0.075f, 0}, {0.045f, 0.045f, 0.18f}, metal));
  else
    out.push_back(Box(at, {0, -0.09f, 0.08f}, {0.045f, 0.12f, 0.06f}, metal));
}

void AddWeaponInHand(const kit::WeaponSet& set, const engine::SceneObject& cam, platform::WorldFrame& f) {
  const kit::Weapon* w = set.Current();
  if (!w || !w->Object().ActiveInHierarchy()) return;
  // Where the weapon hangs, relative to the camera (recoil and bob come with it).
  glm::mat4 at = glm::inverse(cam.WorldMatrix()) * w->Object().WorldMatrix();
  at = glm::translate(at, {0.17f, set.Switching() ? -0.4f : -0.17f, 0.55f});
  at = glm::scale(at, glm::vec3(0.8f));
  if (set.Reloading()) at = glm::rotate(glm::translate(at, {0, -0.05f, 0}), glm::radians(25.f), {0, 0, 1});
  AddGun(at, w->Object().name, w->scoped, f.held);
}

// The armoury's turning model ("WeaponModel"), drawn as the selected weapon side on, in front
// of the camera, turned as the armoury turns it. False where the scene has none.
bool AddWeaponOnShow(engine::Engine& e, const engine::SceneObject& cam, platform::WorldFrame& f) {
  engine::SceneObject* model = nullptr;
  game::WeaponPanel* armoury = nullptr;
  e.WalkAll([&](engine::SceneObject& o) {
    if (!model && o.name == "WeaponModel") model = &o;
    if (!armoury) armoury = o.GetComponent<game::WeaponPanel>();
  });
  if (!model || model->IsDestroyed()) return false;
  std::string_view name = scenes::kWeaponCatalogue[0].name;
  if (armoury)
    if (const game::WeaponItem* item = armoury->CurrSelWeaponItem()) name = item->Object().name;
  bool scoped = false;
  for (const auto& w : scenes::kWeaponCatalogue)
    if (w.name == name) scoped = w.scoped;
  // Side on and a little turned towards the camera, the whole gun (grip to muzzle) centred.
  glm::mat4 at = glm::translate(cam.WorldMatrix(), {0, 0, 1.2f});
  at = at * engine::RotationFromEuler(model->local.euler) * glm::rotate(glm::mat4(1.f), glm::radians(70.f), {0, 1, 0});
  at = glm::translate(glm::scale(at, glm::vec3(1.6f)), {0, 0.03f, -0.145f});
  AddGun(at, name, scoped, f.boxes);
  return true;
}

}  // namespace

bool WorldView::Describe(engine::Engine& e, platform::WorldFrame& f) {
  engine::SceneObject* cam = e.FindWithTag("MainCamera");
  if (!cam || cam->IsDestroyed() || !cam->ActiveInHierarchy()) return false;
  DescribeFrom(e, *cam, f);
  return true;
}

bool WorldView::DescribeFrom(engine::Engine& e, const engine::SceneObject& cam, platform::WorldFrame& f) {
  // Hit flashes and falls are only animated when every frame is drawn (the window); shots
  // taken now and then show the state as it is.
  const long long frame = e.Time().frame;
  const bool continuous = frame == lastFrame_ + 1 || frame == lastFrame_;
  lastFrame_ = frame;
  now_ = e.Time().time;

  f.camera = cam.WorldMatrix();
  const kit::PlayerController* player = kit::FindPlayer(e);
  const kit::WeaponSet* weapons = kit::FindWeaponSet(e);
  const bool mainCamera = player && player->camera.get() == &cam;
  const bool zoomed = mainCamera && player->zoomed;
  const bool scoped = zoomed && weapons && weapons->CurrentUsesZoom();
  f.fovDegrees = scoped ? 20.f : zoomed ? 40.f : 60.f;

  bool seen = false;
  if (const kit::NavWorld* world = kit::FindNavWorld(e)) {
    seen = true;
    for (const kit::ArenaBox& b : world->arena.Boxes()) {
      platform::WorldBox box = Box(glm::mat4(1.f), (b.min + b.max) / 2.f, b.max - b.min, ArenaColour(b));
      box.checkered = b.kind == kit::BoxKind::kFloor;
      f.boxes.push_back(box);
    }
  }

  std::map<uint64_t, Seen> kept;
  for (kit::EnemyHealth* h : kit::FindEnemies(e)) {
    if (!h->Object().ActiveInHierarchy()) continue;
    seen = true;
    auto it = seen_.find(h->Serial());
    Seen s = it != seen_.end() ? it->second : Seen{h->hitPoints};
    if (continuous && h->hitPoints < s.hitPoints) s.flashUntil = now_ + kFlashSeconds;
    s.hitPoints = h->hitPoints;
    if (h->Dead() && s.deadSince < 0) s.deadSince = continuous ? now_ : now_ - kFallSeconds;
    kept[h->Serial()] = s;
    AddMonster(*h, s, f);
  }
  seen_ = std::move(kept);

  // Ammunition on the ground: a green box with brass on top, turning so it catches the eye.
  for (const kit::AmmoPickup* p : kit::FindPickups(e)) {
    const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.f), p->Object().WorldPosition()),
                                     static_cast<float>(now_) * 1.5f, {0, 1, 0});
    f.boxes.push_back(Box(at, {0, 0.12f, 0}, {0.36f, 0.24f, 0.24f}, {0.3f, 0.38f, 0.2f}));
    f.boxes.push_back(Box(at, {0, 0.27f, 0}, {0.3f, 0.06f, 0.18f}, {0.8f, 0.62f, 0.25f}));
  }

  if (mainCamera && weapons && !scoped && !player->Dead()) AddWeaponInHand(*weapons, cam, f);
  if (!mainCamera && AddWeaponOnShow(e, cam, f)) seen = true;
  return seen;
}

void WorldView::AddMonster(const kit::EnemyHealth& h, const Seen& s, platform::WorldFrame& f) const {
  const engine::SceneObject& o = h.Object();
  const engine::SceneObject* model = o.Child("Model");
  if (!model || !model->ActiveSelf()) return;
  glm::mat4 frame = o.WorldMatrix();
  if (h.Dead()) {
    // Falls over backwards from the feet, whichever death the kit gave it.
    const float fall = static_cast<float>(std::clamp((now_ - s.deadSince) / kFallSeconds, 0.0, 1.0));
    frame = glm::translate(frame, model->local.position + glm::vec3(0, 0.18f * fall, 0)) *
            engine::RotationFromEuler({-90.f * fall, model->local.euler.y, 0.f});
  } else {
    frame *= model->LocalMatrix();
  }
  const float flash = s.flashUntil > now_ ? 0.85f : 0.f;
  const float shade = h.Dead() ? 0.55f : 1.f;
  static const glm::vec3 kHeads[] = {{0.55f, 0.72f, 0.38f}, {0.78f, 0.6f, 0.46f}, {0.62f, 0.52f, 0.76f}};
  static const glm::vec3 kBodies[] = {{0.46f, 0.3f, 0.24f}, {0.3f, 0.36f, 0.52f}, {0.42f, 0.44f, 0.3f}};
  static const glm::vec3 kLegs[] = {{0.26f, 0.26f, 0.32f}, {0.36f, 0.3f, 0.2f}};
  for (const auto& part : model->Children()) {
    if (!part->ActiveSelf()) continue;
    const glm::mat4 at = frame * part->LocalMatrix();
    const int i = VariantIndex(part->name);
    const size_t start = f.boxes.size();
    if (part->name.rfind("Head", 0) == 0) {
      f.boxes.push_back(Box(at, {0, 0, 0}, glm::vec3(0.34f), kHeads[i % 3] * shade));
      for (float x : {-0.08f, 0.08f}) f.boxes.push_back(Box(at, {x, 0.04f, 0.17f}, {0.07f, 0.05f, 0.02f}, {0.9f, 0.8f, 0.2f}));
    } else if (part->name.rfind("Body", 0) == 0) {
      f.boxes.push_back(Box(at, {0, 0, 0}, {0.56f, 0.66f, 0.32f}, kBodies[i % 3] * shade));
      for (float x : {-0.36f, 0.36f}) f.boxes.push_back(Box(at, {x, -0.02f, 0.06f}, {0.14f, 0.6f, 0.14f}, kBodies[i % 3] * 0.85f * shade));
    } else if (part->name.rfind("Leg", 0) == 0) {
      for (float x : {-0.13f, 0.13f}) f.boxes.push_back(Box(at, {x, 0, 0}, {0.2f, 0.9f, 0.22f}, kLegs[i % 2] * shade));
    }
    for (size_t b = start; b < f.boxes.size(); ++b) f.boxes[b].flash = flash;
  }
}

void ScreenViews::Connect(platform::GameScreen& s) {
  s.SetWorldSource([this](engine::Engine& e, platform::WorldFrame& f) { return screen.Describe(e, f); });
  s.SetCameraSource([this](engine::Engine& e, const engine::SceneObject& cam, platform::WorldFrame& f) {
    return captures.DescribeFrom(e, cam, f);
  });
}

}  // namespace app
