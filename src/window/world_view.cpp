#include "window/world_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "game/data/catalogue.h"
#include "game/menu/weapon_panel.h"
#include "kit/arena.h"
#include "kit/enemy.h"
#include "kit/enemy_kinds.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/projectile.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/weapons.h"
#include "scenes/map/arena_layout.h"
#include "window/render_models.h"
#include "window/render_window.h"

namespace window {
namespace {

using window::ModelKey;
using window::Surface;
using window::WorldBox;
using window::WorldSpot;

constexpr float kPi = 3.14159265f;
constexpr float kDropTurn = 0.6f;  // radians a second: a drop turns slowly

// FNV-1a over the bytes of the name. The result depends on nothing else, so a crate stack gets the
// same look on every frame and every run.
uint32_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The number at the end of a variant's name ("Head2" -> 2).
int VariantIndex(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  // For "Head2" the scan stops at i = 4 and "2" is parsed. A name without trailing digits gives 0.
  // The digits must fit an int, since std::stoi throws beyond that.
  return i < name.size() ? std::stoi(name.substr(i)) : 0;
}

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

WorldBox Model(std::string_view model, const glm::mat4& at, float flash = 0, glm::vec4 tint = glm::vec4(1.f)) {
  WorldBox b;
  b.model = ModelKey(model);
  b.transform = at;
  b.flash = flash;
  b.colour = tint;
  return b;
}

WorldBox Block(glm::vec3 lo, glm::vec3 hi, glm::vec3 colour, Surface surface) {
  WorldBox b;
  b.transform = glm::scale(glm::translate(glm::mat4(1.f), (lo + hi) / 2.f), hi - lo);
  b.colour = glm::vec4(colour, 1.f);
  b.surface = surface;
  b.fixed = true;  // every block is the arena's
  return b;
}

// A spot facing the camera.
WorldSpot Billboard(glm::vec3 at, float size, const glm::mat4& camera, glm::vec4 colour) {
  WorldSpot s;
  // The mat3 keeps the camera's rotation and drops its position, so the spot's axes line up with
  // the view. Any scale in the camera matrix would carry over to the spot.
  s.transform = glm::scale(glm::translate(glm::mat4(1.f), at) * glm::mat4(glm::mat3(camera)), glm::vec3(size));
  s.colour = colour;
  return s;
}

// A streak from a to b, turned to face the camera.
WorldSpot Streak(glm::vec3 a, glm::vec3 b, float width, glm::vec3 eye, glm::vec4 colour) {
  const glm::vec3 mid = (a + b) / 2.f, along = b - a;
  const float length = glm::length(along);
  WorldSpot s;
  s.colour = colour;
  // Too short to have a direction; dividing by the length would put NaNs into the transform.
  if (length < 1e-4f) return s;
  const glm::vec3 d = along / length;
  glm::vec3 side = glm::cross(glm::normalize(eye - mid), d);
  // Looking straight along the streak makes the cross product vanish, and normalising it would
  // fail, so world up stands in.
  if (glm::length(side) < 1e-4f) side = glm::vec3(0, 1, 0);
  side = glm::normalize(side);
  // The columns are the streak's axes: x runs the full length from a to b, y is the width across
  // the view, and the origin is the midpoint.
  s.transform = glm::mat4(glm::vec4(d * length, 0), glm::vec4(side * width, 0), glm::vec4(glm::cross(d, side), 0),
                          glm::vec4(mid, 1));
  return s;
}

std::string_view PictureOf(std::string_view weaponName) {
  const game::Catalogue& c = game::Catalogue::Current();
  if (const game::WeaponData* w = c.FindWeapon(weaponName)) return w->model;
  return c.weapons.empty() ? std::string_view() : c.weapons.front().model;
}

// A ramp's wedge, drawn as a slab as thick as the ramp is high, sloped with its top: the part
// above the ground under it is the wedge.
WorldBox Ramp(const kit::ArenaBox& b, glm::vec3 colour, Surface surface) {
  const bool alongX = b.rise == kit::Rise::kEast || b.rise == kit::Rise::kWest;
  const float sign = b.rise == kit::Rise::kEast || b.rise == kit::Rise::kNorth ? 1.f : -1.f;
  const glm::vec3 size = b.max - b.min;
  const float rise = size.y;
  const glm::vec3 centre{(b.min.x + b.max.x) / 2, b.min.y, (b.min.z + b.max.z) / 2};
  glm::mat4 m(1.f);
  const glm::vec3 along = alongX ? glm::vec3(size.x * sign, rise, 0) : glm::vec3(0, rise, size.z * sign);
  const glm::vec3 across = alongX ? glm::vec3(0, 0, size.z) : glm::vec3(size.x, 0, 0);
  m[alongX ? 0 : 2] = glm::vec4(along, 0);
  m[alongX ? 2 : 0] = glm::vec4(across, 0);
  m[1] = glm::vec4(0, rise, 0, 0);
  m[3] = glm::vec4(centre, 1);
  WorldBox w;
  w.transform = m;
  w.colour = glm::vec4(colour, 1.f);
  w.surface = surface;
  w.fixed = true;
  return w;
}

// Lit and dark windows over a house's faces that look into the arena.
void AddWindows(const kit::ArenaBox& b, const glm::vec4& inside, window::WorldFrame& f) {
  const glm::vec3 size = b.max - b.min;
  for (int face = 0; face < 4; ++face) {
    const bool alongX = face < 2;  // a face whose plane is z = const
    const float plane = face == 0 ? b.min.z : face == 1 ? b.max.z : face == 2 ? b.min.x : b.max.x;
    const bool out = face == 0 || face == 2;
    const float beyond = plane + (out ? -0.8f : 0.8f);
    if (alongX ? (beyond < inside.y || beyond > inside.w) : (beyond < inside.x || beyond > inside.z)) continue;
    const float width = alongX ? size.x : size.z;
    const int columns = std::max(1, static_cast<int>(width / 3.2f));
    for (int row = 0; 1.6f + 3.f * static_cast<float>(row) + 1.4f < size.y - 0.8f; ++row)
      for (int col = 0; col < columns; ++col) {
        const uint32_t h = NameHash(b.name) ^ static_cast<uint32_t>(face * 7919 + row * 104729 + col * 1299709);
        const float t = (static_cast<float>(col) + 0.5f) / static_cast<float>(columns);
        const float y = b.min.y + 1.6f + 3.f * static_cast<float>(row);
        const float offset = out ? -0.03f : 0.03f;
        glm::vec3 at = alongX ? glm::vec3(b.min.x + width * t, y, plane + offset) : glm::vec3(plane + offset, y, b.min.z + width * t);
        glm::mat4 m = glm::translate(glm::mat4(1.f), at);
        if (!alongX) m = glm::rotate(m, glm::radians(90.f), {0, 1, 0});
        const bool lit = h % 5 < 3;
        f.boxes.push_back(Model("prop_window", glm::scale(m, {1.3f, 1.6f, 0.12f}), 0,
                                lit ? glm::vec4(1.f) : glm::vec4(0.16f, 0.17f, 0.2f, 1.f)));
      }
  }
}

// A ground box as tiles of a grid kGroundTile metres wide (edges on whole metres, so tiles
// meet without a crack): each tile is drawn with only the lamps that reach it.
constexpr float kGroundTile = 8.f;
void AddTiles(std::vector<WorldBox>& out, glm::vec3 lo, glm::vec3 hi, glm::vec3 colour, Surface surface, bool tiled) {
  if (!tiled) {
    out.push_back(Block(lo, hi, colour, surface));
    return;
  }
  for (float x = lo.x; x < hi.x;) {
    const float x1 = std::min(hi.x, (std::floor(x / kGroundTile) + 1) * kGroundTile);
    for (float z = lo.z; z < hi.z;) {
      const float z1 = std::min(hi.z, (std::floor(z / kGroundTile) + 1) * kGroundTile);
      out.push_back(Block({x, lo.y, z}, {x1, hi.y, z1}, colour, surface));
      z = z1;
    }
    x = x1;
  }
}

// Big surfaces go last: what stands in front of them is drawn first, so the renderer skips
// shading the ground and walls it already covers. A box is drawn after its name: crates,
// containers, sandbags, shelving, houses, the ground in the arena's own look.
void AddArena(const kit::Arena& arena, const scenes::ArenaLook* look, window::WorldFrame& f) {
  std::vector<WorldBox> large;
  glm::vec4 ground{1e9f, 1e9f, -1e9f, -1e9f};
  for (const kit::ArenaBox& b : arena.Boxes())
    if (Contains(b.name, "Ground"))
      ground = {std::min(ground.x, b.min.x), std::min(ground.y, b.min.z), std::max(ground.z, b.max.x), std::max(ground.w, b.max.z)};
  const glm::vec4 inside = ground + glm::vec4(1.5f, 1.5f, -1.5f, -1.5f);  // within the rim walls
  const scenes::GroundLook groundLook = look ? look->ground : scenes::GroundLook::kGrass;
  const bool lamps = look && !look->lamps.empty();
  for (const kit::ArenaBox& b : arena.Boxes()) {
    const glm::vec3 size = b.max - b.min;
    const glm::vec3 base{(b.min.x + b.max.x) / 2, b.min.y, (b.min.z + b.max.z) / 2};
    const bool isGround = Contains(b.name, "Ground");
    if (!isGround && b.rise == kit::Rise::kNone && size.y > 0.3f && !Contains(b.name, "Canal")) f.blocks.push_back({b.min, b.max});
    if (isGround) {
      f.shadowArea = ground;
      if (groundLook == scenes::GroundLook::kConcrete)
        AddTiles(large, b.min, b.max, {0.44f, 0.43f, 0.41f}, Surface::Concrete, lamps);
      else if (groundLook == scenes::GroundLook::kPaving)
        AddTiles(large, b.min, b.max, {0.36f, 0.35f, 0.37f}, Surface::Brick, lamps);
      else
        AddTiles(large, b.min, b.max, {0.34f, 0.45f, 0.27f}, Surface::Ground, lamps);
    } else if (b.rise != kit::Rise::kNone) {
      f.boxes.push_back(Contains(b.name, "Bridge") ? Ramp(b, {0.5f, 0.47f, 0.43f}, Surface::Concrete)
                                                   : Ramp(b, {0.42f, 0.43f, 0.46f}, Surface::Planks));
    } else if (Contains(b.name, "Roof")) {
      large.insert(large.begin(), Block(b.min, b.max, {0.24f, 0.25f, 0.27f}, Surface::Concrete));
    } else if (Contains(b.name, "Canal")) {
      large.push_back(Block(b.min, b.max, {0.04f, 0.08f, 0.12f}, Surface::Plain));
    } else if (Contains(b.name, "House")) {
      static constexpr glm::vec3 kHouse[] = {{0.5f, 0.36f, 0.3f}, {0.56f, 0.51f, 0.43f}, {0.44f, 0.42f, 0.47f}, {0.47f, 0.4f, 0.33f}};
      large.insert(large.begin(), Block(b.min, b.max, kHouse[NameHash(b.name) % 4], Surface::Brick));
      AddWindows(b, inside, f);
    } else if (Contains(b.name, "Wall")) {
      large.insert(large.begin(), Block(b.min, b.max, {0.62f, 0.44f, 0.36f}, Surface::Brick));
    } else if (Contains(b.name, "Shelf")) {
      // Racks of about two and a half metres along the row.
      const bool alongX = size.x >= size.z;
      const float length = alongX ? size.x : size.z;
      const int bays = std::max(1, static_cast<int>(std::lround(length / 2.5f)));
      const float bay = length / static_cast<float>(bays);
      for (int i = 0; i < bays; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) * bay;
        glm::mat4 m = glm::translate(glm::mat4(1.f), alongX ? glm::vec3(b.min.x + t, b.min.y, base.z) : glm::vec3(base.x, b.min.y, b.min.z + t));
        if (!alongX) m = glm::rotate(m, glm::radians(90.f), {0, 1, 0});
        f.boxes.push_back(Model("prop_shelf", glm::scale(m, {bay * 0.99f, size.y, alongX ? size.z : size.x})));
      }
    } else if (Contains(b.name, "Crate")) {
      // Crates of about two metres stacked to fill the block, each turned a little its own way.
      auto count = [](float metres) { return std::max(1, static_cast<int>(std::lround(metres / 2.f))); };
      const int nx = count(size.x), ny = count(size.y), nz = count(size.z);
      const glm::vec3 cell = size / glm::vec3(nx, ny, nz);
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
          for (int z = 0; z < nz; ++z) {
            const uint32_t h = NameHash(b.name) ^ static_cast<uint32_t>(x * 73856093 ^ y * 19349663 ^ z * 83492791);
            if (y > 0 && y == ny - 1 && h % 5 == 0) continue;  // a gap on top now and then
            const glm::vec3 at = b.min + cell * glm::vec3(x + 0.5f, y, z + 0.5f);
            const float yaw = static_cast<float>(h % 9) - 4.f;
            f.boxes.push_back(Model("prop_crate", glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), at),
                                                                         glm::radians(yaw), {0, 1, 0}),
                                                             cell * 0.98f)));
          }
    } else if (Contains(b.name, "Container")) {
      f.boxes.push_back(Model("prop_container", glm::scale(glm::translate(glm::mat4(1.f), base), size)));
      for (float x : {-0.25f, 0.2f})
        f.boxes.push_back(Model("prop_barrel", glm::scale(glm::translate(glm::mat4(1.f), base + glm::vec3(x * size.x, size.y, 0)),
                                                         {0.7f, 1.f, 0.7f})));
    } else if (Contains(b.name, "Sandbag")) {
      f.boxes.push_back(Model("prop_sandbags", glm::scale(glm::translate(glm::mat4(1.f), base), size)));
    } else if (Contains(b.name, "LampPost")) {
      f.boxes.push_back(Model("prop_street_lamp", glm::scale(glm::translate(glm::mat4(1.f), base), {1.f, size.y + 0.6f, 1.f})));
    } else if (Contains(b.name, "BridgeRail")) {
      f.boxes.push_back(Block(b.min, b.max, {0.16f, 0.17f, 0.19f}, Surface::Plain));
    } else if (Contains(b.name, "Rail")) {
      f.boxes.push_back(Block(b.min, b.max, {0.85f, 0.66f, 0.12f}, Surface::Plain));
    } else if (Contains(b.name, "Post")) {
      f.boxes.push_back(Block(b.min, b.max, {0.4f, 0.41f, 0.44f}, Surface::Plain));
    } else if (Contains(b.name, "Walkway")) {
      f.boxes.push_back(Block(b.min, b.max, {0.42f, 0.43f, 0.46f}, Surface::Planks));
    } else if (Contains(b.name, "Bridge")) {
      f.boxes.push_back(Block(b.min, b.max, {0.5f, 0.47f, 0.43f}, Surface::Concrete));
    } else if (b.kind == kit::BoxKind::kFloor) {
      f.boxes.push_back(Block(b.min, b.max, {0.55f, 0.42f, 0.28f}, Surface::Planks));
    } else {
      f.boxes.push_back(Block(b.min, b.max, {0.64f, 0.62f, 0.58f}, Surface::Concrete));
    }
  }
  if (look) {
    f.sky = look->sky;
    f.fogDensity = look->fog;
    f.daylight = look->daylight;
    const float roof = std::accumulate(arena.Boxes().begin(), arena.Boxes().end(), 0.f, [](float top, const kit::ArenaBox& b) {
      return Contains(b.name, "Roof") ? std::max(top, b.min.y) : top;
    });
    for (const scenes::ArenaLamp& l : look->lamps) {
      f.lamps.push_back({l.at, l.colour, l.radius});
      if (l.hanging) {
        f.boxes.push_back(Model("prop_hanging_lamp", glm::translate(glm::mat4(1.f), l.at - glm::vec3(0, 0.35f, 0))));
        if (roof > l.at.y)
          f.boxes.push_back(Block(l.at + glm::vec3(-0.015f, 0.6f, -0.015f), {l.at.x + 0.015f, roof, l.at.z + 0.015f},
                                  {0.1f, 0.1f, 0.1f}, Surface::Plain));
      }
      f.spots.push_back(Billboard(l.at - glm::vec3(0, l.hanging ? 0.3f : 0.f, 0), 1.6f, f.camera, {1.f, 0.8f, 0.5f, 0.35f}));
    }
  }
  f.boxes.insert(f.boxes.end(), large.begin(), large.end());
}

// A camera at `from` looking at `at` (x right, y up, z the view).
glm::mat4 LookingAt(glm::vec3 from, glm::vec3 at) {
  const glm::vec3 forward = glm::normalize(at - from);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
  const glm::vec3 up = glm::cross(forward, right);
  return glm::mat4(glm::vec4(right, 0), glm::vec4(up, 0), glm::vec4(forward, 0), glm::vec4(from, 1));
}

// Where the weapon in hand hangs, in camera space, before recoil and reload.
constexpr glm::vec3 kHandAt{0.17f, -0.17f, 0.45f};
// Used both for drawing the gun and for finding its muzzle in FollowWeapons; the two must agree,
// or streaks would start away from the barrel.
constexpr float kHandScale = 0.8f;

}  // namespace

std::vector<window::ScenePicture> ArenaPictures() {
  std::vector<window::ScenePicture> pictures;
  for (const game::ArenaData& a : game::Catalogue::Current().arenas) {
    const scenes::ArenaLayout& layout = scenes::ArenaLayoutNamed(a.layout);
    window::ScenePicture p{a.picture, {}};
    p.frame.fovDegrees = 48.f;
    p.frame.nearPlane = 0.1f;
    p.frame.camera = LookingAt(layout.look.pictureFrom, layout.look.pictureAt);
    AddArena(scenes::MakeArena(layout), &layout.look, p.frame);
    // A picture is drawn once: baking its light would cost more than shading it.
    for (window::WorldBox& b : p.frame.boxes) b.fixed = false;
    pictures.push_back(std::move(p));
  }
  return pictures;
}

// Each gun's span along its barrel, from its model's "rear" and "muzzle" marks: where the
// flash goes and how a gun is centred and sized on show.
struct WorldView::GunShape {
  std::string_view picture;
  float rear, muzzle, muzzleHeight;
  float inHand = 1;  // the catalogue's held scale
};

WorldView::GunShape WorldView::ShapeOf(std::string_view picture) const {
  GunShape g{picture, -0.2f, 0.4f, 0.03f};
  if (const game::WeaponData* w = game::Catalogue::Current().FindWeaponByModel(picture)) g.inHand = w->heldScale;
  const window::ModelMesh* mesh = models_ ? models_->Find(ModelKey(picture)) : nullptr;
  if (!mesh) return g;
  if (const window::ModelMark* rear = window::FindMark(mesh->marks, "rear")) g.rear = rear->at.z;
  if (const window::ModelMark* muzzle = window::FindMark(mesh->marks, "muzzle")) {
    g.muzzle = muzzle->at.z;
    g.muzzleHeight = muzzle->at.y;
  }
  return g;
}

// The armoury's turning model ("WeaponModel"), drawn as the selected weapon side on, in front
// of the camera, turned as the armoury turns it. False where the scene has none.
bool WorldView::AddWeaponOnShow(engine::Engine& e, const engine::SceneObject& cam, window::WorldFrame& f) const {
  engine::SceneObject* model = nullptr;
  game::WeaponPanel* armoury = nullptr;
  e.WalkAll([&](engine::SceneObject& o) {
    if (!model && o.name == "WeaponModel") model = &o;
    if (!armoury) armoury = o.GetComponent<game::WeaponPanel>();
  });
  if (!model || model->IsDestroyed()) return false;
  std::string_view name;
  if (armoury)
    if (const game::WeaponItem* item = armoury->CurrSelWeaponItem()) name = item->Object().name;
  const std::string_view picture = PictureOf(name);
  const GunShape shape = ShapeOf(picture);
  // Side on and a little turned towards the camera, the whole gun (stock to muzzle) centred.
  glm::mat4 at = glm::translate(cam.WorldMatrix(), {0, 0, 1.2f});
  at = at * engine::RotationFromEuler(model->local.euler) * glm::rotate(glm::mat4(1.f), glm::radians(70.f), {0, 1, 0});
  const float scale = 0.95f / (shape.muzzle - shape.rear);
  at = glm::translate(glm::scale(at, glm::vec3(scale)), {0, 0.0f, -(shape.rear + shape.muzzle) / 2});
  f.boxes.push_back(Model(picture, at));
  return true;
}

bool WorldView::Describe(engine::Engine& e, window::WorldFrame& f) {
  engine::SceneObject* cam = e.FindWithTag("MainCamera");
  if (!cam || cam->IsDestroyed() || !cam->ActiveInHierarchy()) return false;
  DescribeFrom(e, *cam, f);
  return true;
}

bool WorldView::DescribeFrom(engine::Engine& e, const engine::SceneObject& cam, window::WorldFrame& f) {
  // Hits, swings, shots and blasts are only animated when every frame is drawn (the window);
  // shots taken now and then show the state as it is.
  const long long frame = e.Time().frame;
  continuous_ = frame == lastFrame_ + 1 || frame == lastFrame_;
  lastFrame_ = frame;
  dt_ = continuous_ ? std::max(0.0, e.Time().time - now_) : 0.0;
  now_ = e.Time().time;

  f.camera = cam.WorldMatrix();
  kit::PlayerController* player = kit::FindPlayer(e);
  kit::WeaponSet* weapons = kit::FindWeaponSet(e);
  Listen(e, player, weapons);
  if (!continuous_) {
    // Only what needs no animation of its start: a reload's dip, the blast of a grenade seen flying.
    Heard kept;
    kept.reloadBegun = heard_.reloadBegun;
    kept.blasts = std::move(heard_.blasts);
    heard_ = std::move(kept);
  }
  auto told = [](const std::vector<uint64_t>& list, uint64_t serial) {
    return std::find(list.begin(), list.end(), serial) != list.end();
  };
  const bool mainCamera = player && player->camera.get() == &cam;
  const bool zoomed = mainCamera && player->zoomed;
  const bool scoped = zoomed && weapons && weapons->CurrentUsesZoom();
  // The zooms magnify the player's own field of view (60 degrees: 40, and 20 through a scope).
  const float fov = mainCamera ? player->fieldOfView : 60.f;
  f.fovDegrees = scoped ? fov / 3 : zoomed ? fov * 2 / 3 : fov;

  bool seen = false;

  std::map<uint64_t, Seen> kept;
  for (kit::EnemyHealth* h : kit::FindEnemies(e)) {
    if (!h->Object().ActiveInHierarchy()) continue;
    seen = true;
    const glm::vec3 at = h->Object().WorldPosition();
    auto it = seen_.find(h->Serial());
    Seen s = it != seen_.end() ? it->second : Seen{-1, -1, at};
    const bool killed = told(heard_.killed, h->Serial());
    if (killed || told(heard_.hit, h->Serial())) s.flashUntil = now_ + kFlashSeconds;
    // Dead without a word heard (before the view listened): it lies as it fell.
    if (h->Dead() && s.deadSince < 0) s.deadSince = killed ? now_ : now_ - kFallSeconds;
    const glm::vec2 moved{at.x - s.position.x, at.z - s.position.z};
    const float step = glm::length(moved);
    s.stride += step;
    const bool walking = dt_ > 0 && step / static_cast<float>(dt_) > 0.4f;
    s.walking += (static_cast<float>(walking) - s.walking) * std::min(1.f, static_cast<float>(dt_) * 8.f);
    s.position = at;
    if (told(heard_.struck, h->Serial())) s.attackSince = now_;
    kept[h->Serial()] = s;
    // Small on screen: the plainer model, as the zoom makes it look nearer.
    const float seenFrom = glm::length(at - glm::vec3(f.camera[3])) * f.fovDegrees / 60.f;
    AddMonster(*h, s, seenFrom > kFarMetres, f);
  }
  seen_ = std::move(kept);
  if (const kit::NavWorld* world = kit::FindNavWorld(e)) {
    seen = true;
    const scenes::ArenaInPlay* shown = world->Object().GetComponent<scenes::ArenaInPlay>();
    AddArena(world->arena, shown && shown->layout ? &shown->layout->look : nullptr, f);
  }

  // The spitters' throws in flight, with a glow that lights the ground under them.
  for (const kit::Projectile* p : kit::FindProjectiles(e)) {
    if (p->Spent()) continue;
    const glm::vec3 at = p->Position();
    const float spin = static_cast<float>(now_) * 6.f;
    f.boxes.push_back(Model("spit_ball", glm::rotate(glm::translate(glm::mat4(1.f), at), spin, {0.3f, 1, 0.2f})));
    WorldSpot light;
    light.colour = {0.4f, 1.f, 0.25f, 0.6f};
    light.transform = glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), glm::vec3(at.x, 0.04f, at.z)),
                                             glm::radians(-90.f), {1, 0, 0}),
                                 glm::vec3(1.4f));
    f.spots.push_back(light);
  }
  // A boss about to slam: the ground it will strike glows red, brighter as the blow nears.
  if (const kit::BossBehaviour* boss = kit::FindLivingBoss(e); boss && boss->Telling()) {
    const kit::BossMove& tell = boss->Moves().back();
    const float left = static_cast<float>(std::clamp((tell.time + tell.seconds - e.Time().time) / std::max(tell.seconds, 0.01f), 0.0, 1.0));
    WorldSpot ring;
    ring.colour = {1.f, 0.15f, 0.05f, 0.35f + 0.5f * (1.f - left)};
    const glm::vec3 at = boss->Object().WorldPosition();
    ring.transform = glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), at + glm::vec3(0, 0.05f, 0)),
                                            glm::radians(-90.f), {1, 0, 0}),
                                glm::vec3(2.f * tell.radius));
    f.spots.push_back(ring);
  }

  // Ammunition on the ground: a bright box turning slowly over a warm glow on the grass, so it
  // is seen from across the yard and told apart from the props.
  for (const kit::AmmoPickup* p : kit::FindPickups(e)) {
    const glm::vec3 ground = p->Object().WorldPosition();
    const float t = static_cast<float>(now_);
    if (p->magazinesInHand > 0) {
      // A supply crate stands on the floor, turning, in its own model.
      const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.f), ground + glm::vec3(0, 0.17f, 0)), t * 1.5f, {0, 1, 0});
      f.boxes.push_back(Model(p->look, glm::scale(at, glm::vec3(1.3f))));
      continue;
    }
    const glm::mat4 at = glm::rotate(glm::translate(glm::mat4(1.f), ground + glm::vec3(0, 0.3f + 0.05f * std::sin(t * 2.f), 0)),
                                     t * kDropTurn, {0, 1, 0});
    f.boxes.push_back(Model(p->look, glm::scale(at, glm::vec3(1.6f))));
    WorldSpot glow;
    glow.transform = glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), ground + glm::vec3(0, 0.02f, 0)),
                                            -kPi / 2, {1, 0, 0}),
                                glm::vec3(1.3f));
    glow.colour = {1.f, 0.72f, 0.2f, 0.55f + 0.15f * std::sin(t * 3.f)};
    f.spots.push_back(glow);
  }

  if (mainCamera && weapons) {
    FollowWeapons(*weapons, cam);
    if (!scoped && !player->Dead()) AddWeaponInHand(*weapons, cam, f);
    AddEffects(cam, f);
  }
  heard_ = Heard{};
  if (!mainCamera && AddWeaponOnShow(e, cam, f)) seen = true;
  return seen;
}

bool WorldView::Watching(engine::Engine& e) const {
  const long long frame = e.Time().frame;
  return frame == lastFrame_ + 1 || frame == lastFrame_;
}

void WorldView::Listen(engine::Engine& e, kit::PlayerController* player, kit::WeaponSet* weapons) {
  std::vector<kit::EnemySpawner*> spawners = kit::FindSpawners(e);
  bool same = heardPlayer_.get() == player && heardWeapons_.get() == weapons && heardSpawners_.size() == spawners.size();
  for (size_t i = 0; same && i < spawners.size(); ++i) same = heardSpawners_[i].get() == spawners[i];
  if (same) return;
  listening_.Clear();
  heard_ = Heard{};
  heardPlayer_ = player;
  heardWeapons_ = weapons;
  heardSpawners_.assign(spawners.begin(), spawners.end());
  engine::Engine* engine = &e;
  // Events come while the scene runs; one the next description would not animate is let go.
  if (player)
    listening_ += player->onHurt.Connect([this, engine](const kit::PlayerHurt& hurt) {
      if (hurt.attacker && Watching(*engine)) heard_.struck.push_back(hurt.attacker);
    });
  if (weapons) {
    listening_ += weapons->onShot.Connect([this, engine](const kit::ShotFired& shot) {
      if (Watching(*engine)) heard_.shots.push_back(shot);
    });
    listening_ += weapons->onMonsterHit.Connect([this, engine](const kit::MonsterHit& hit) {
      if (Watching(*engine)) heard_.hit.push_back(hit.enemy);
    });
    listening_ += weapons->onGrenadeThrown.Connect([this, engine](const kit::GrenadeThrown& thrown) {
      if (Watching(*engine)) heard_.throws.push_back(thrown);
    });
    listening_ += weapons->onGrenadeExploded.Connect([this, engine](const kit::GrenadeExploded& blast) {
      if (Watching(*engine) || !flights_.empty()) heard_.blasts.push_back(blast.point);
    });
    listening_ += weapons->onReloadBegun.Connect([this](const kit::ReloadBegun&) { heard_.reloadBegun = true; });
  }
  for (kit::EnemySpawner* sp : spawners)
    listening_ += sp->onMonsterKilled.Connect([this, engine](const kit::MonsterKilled& killed) {
      if (Watching(*engine)) heard_.killed.push_back(killed.enemy);
    });
}

void WorldView::FollowWeapons(const kit::WeaponSet& set, const engine::SceneObject& cam) {
  const glm::mat4 eye = cam.WorldMatrix();
  // The last round fired: the flash, the kick, and a streak to where it stopped.
  if (!heard_.shots.empty()) {
    const kit::ShotFired& shot = heard_.shots.back();
    shotSince_ = now_;
    const kit::Weapon* w = set.WeaponAt(shot.weapon);
    const GunShape shape = ShapeOf(PictureOf(w ? w->Object().name : std::string()));
    shotFrom_ = glm::vec3(eye * glm::vec4(kHandAt + glm::vec3(0, shape.muzzleHeight, shape.muzzle) * kHandScale * shape.inHand, 1.f));
    shotTo_ = shot.to;
    // One that met nothing fades out at a distance the eye can follow.
    const float reach = glm::length(shot.to - shot.from);
    if (shot.target == kit::ShotTarget::kNothing && reach > 60.f) shotTo_ = shot.from + (shot.to - shot.from) * (60.f / reach);
  }
  if (heard_.reloadBegun) reloadSince_ = now_;

  // A grenade flies from the hand to where the kit sets it off, and blows up when it does.
  for (const kit::GrenadeThrown& g : heard_.throws) {
    const glm::vec3 from = glm::vec3(eye * glm::vec4(0.2f, -0.15f, 0.4f, 1.f));
    flights_.push_back({from, g.to, now_, std::max(0.05, static_cast<double>(g.fuse))});
  }
  for (const glm::vec3& point : heard_.blasts) {
    auto it = std::find_if(flights_.begin(), flights_.end(), [&](const Flight& fl) { return fl.to == point; });
    if (it == flights_.end() && !continuous_) continue;  // thrown unseen: nothing to follow
    if (it != flights_.end()) flights_.erase(it);
    blasts_.push_back({point, now_});
  }
  // One whose blast never came (the set went first) does not hang in the air.
  std::erase_if(flights_, [this](const Flight& fl) { return now_ > fl.since + fl.fuse + 1.0; });
  std::erase_if(blasts_, [this](const Blast& b) { return now_ > b.since + kBlastSeconds * 3; });
}

void WorldView::AddWeaponInHand(const kit::WeaponSet& set, const engine::SceneObject& cam, window::WorldFrame& f) const {
  const kit::Weapon* w = set.Current();
  if (!w || !w->Object().ActiveInHierarchy()) return;
  const std::string_view picture = PictureOf(w->Object().name);
  // Where the weapon hangs, relative to the camera (the scene's bob and sway come with it).
  glm::mat4 at = glm::inverse(cam.WorldMatrix()) * w->Object().WorldMatrix();
  at = glm::translate(at, kHandAt + glm::vec3(0, set.Switching() ? -0.25f : 0.f, 0));
  // The kick: back and muzzle up, settling over a tenth of a second.
  const float kick = static_cast<float>(std::clamp(1.0 - (now_ - shotSince_) / 0.12, 0.0, 1.0));
  if (kick > 0) at = glm::rotate(glm::translate(at, {0, 0, -0.045f * kick * kick}), glm::radians(-7.f * kick * kick), {1, 0, 0});
  if (set.Reloading()) {
    // Down and turned over while the magazine changes, back up as it ends.
    const float t = static_cast<float>(std::clamp((now_ - reloadSince_) / std::max(0.1f, w->reloadTime), 0.0, 1.0));
    const float dip = continuous_ ? std::sin(kPi * t) : 1.f;
    at = glm::rotate(glm::translate(at, {0, -0.08f * dip, -0.03f * dip}), glm::radians(35.f * dip), {0, 0, 1});
    at = glm::rotate(at, glm::radians(-20.f * dip), {1, 0, 0});
  }
  at = glm::scale(at, glm::vec3(kHandScale * ShapeOf(picture).inHand));
  f.held.push_back(Model(picture, at));
  if (now_ - shotSince_ < 0.06 && kick > 0) {
    const GunShape shape = ShapeOf(picture);
    const glm::vec3 muzzle = glm::vec3(at * glm::vec4(0, shape.muzzleHeight, shape.muzzle + 0.03f, 1.f));
    const float grow = 0.7f + 0.6f * static_cast<float>((now_ - shotSince_) / 0.06);
    WorldSpot flash;
    flash.transform = glm::scale(glm::translate(glm::mat4(1.f), muzzle), glm::vec3(0.13f * grow));
    flash.colour = {1.f, 0.72f, 0.3f, 1.f};
    f.heldSpots.push_back(flash);
    flash.transform = glm::scale(glm::translate(glm::mat4(1.f), muzzle), glm::vec3(0.05f * grow));
    flash.colour = {1.f, 1.f, 0.85f, 1.f};
    f.heldSpots.push_back(flash);
  }
}

void WorldView::AddEffects(const engine::SceneObject& cam, window::WorldFrame& f) const {
  const glm::mat4 eye = cam.WorldMatrix();
  const glm::vec3 eyeAt{eye[3]};
  const double sinceShot = now_ - shotSince_;
  if (sinceShot < 0.06) {
    f.lightAt = shotFrom_;
    f.lightColour = glm::vec3(1.f, 0.75f, 0.4f) * 1.2f;
    f.lightRadius = 7.f;
    f.spots.push_back(Streak(shotFrom_ + (shotTo_ - shotFrom_) * 0.08f, shotTo_, 0.05f, eyeAt, {1.f, 0.85f, 0.5f, 0.8f}));
  }
  if (sinceShot < 0.12) {
    const float fade = 1.f - static_cast<float>(sinceShot / 0.12);
    const glm::vec3 back = glm::normalize(eyeAt - shotTo_) * 0.1f;
    f.spots.push_back(Billboard(shotTo_ + back, 0.45f * (0.6f + fade), eye, {1.f, 0.7f, 0.3f, fade}));
    f.spots.push_back(Billboard(shotTo_ + back, 0.15f, eye, {1.f, 1.f, 0.8f, fade}));
  }
  for (const Flight& fl : flights_) {
    const float u = static_cast<float>(std::clamp((now_ - fl.since) / fl.fuse, 0.0, 1.0));
    const float arc = 1.2f + 0.08f * glm::length(fl.to - fl.from);
    const glm::vec3 at = glm::mix(fl.from, fl.to, u) + glm::vec3(0, 4.f * u * (1.f - u) * arc, 0);
    const glm::mat4 spin = glm::rotate(glm::translate(glm::mat4(1.f), at), static_cast<float>((now_ - fl.since) * 12.0), {1, 0, 0.3f});
    f.boxes.push_back(Model("item_bomb", glm::scale(spin, glm::vec3(1.4f))));
  }
  float shake = 0;
  for (const Blast& b : blasts_) {
    const double age = now_ - b.since;
    if (age < 0 || age > kBlastSeconds) continue;
    const float t = static_cast<float>(age / kBlastSeconds), fade = 1.f - t;
    const glm::vec3 at = b.at + glm::vec3(0, 0.4f, 0);
    f.spots.push_back(Billboard(at, 3.f + 8.f * t, eye, {1.f, 0.5f, 0.16f, fade}));
    f.spots.push_back(Billboard(at, 1.5f + 4.f * t, eye, {1.f, 0.9f, 0.6f, fade * fade}));
    WorldSpot smoke = Billboard(at + glm::vec3(0, 1.5f * t, 0), 3.f + 5.f * t, eye, {0, 0, 0, 0.5f * fade * t * 4.f});
    smoke.glow = false;
    f.spots.push_back(smoke);
    if (fade * fade * 3.f > glm::length(f.lightColour)) {
      f.lightAt = at;
      f.lightColour = glm::vec3(1.f, 0.62f, 0.3f) * 2.2f * fade * fade;
      f.lightRadius = 14.f;
    }
    const float near = std::clamp(1.f - glm::length(b.at - eyeAt) / 25.f, 0.f, 1.f);
    shake = std::max(shake, fade * fade * near);
  }
  if (shake > 0) {
    const float k = static_cast<float>(now_) * 53.f;
    f.camera = glm::translate(f.camera, glm::vec3(std::sin(k), std::sin(k * 1.37f + 1.f), 0) * 0.08f * shake);
    f.camera = glm::rotate(f.camera, glm::radians(2.5f * shake * std::sin(k * 0.83f)), {0, 0, 1});
  }
}

void WorldView::AddMonster(const kit::EnemyHealth& h, const Seen& s, bool far, window::WorldFrame& f) const {
  const engine::SceneObject& o = h.Object();
  const engine::SceneObject* model = o.Child("Model");
  if (!model || !model->ActiveSelf()) return;
  // The kind's own parts; the walker's (and an unknown kind's) are "monster_...".
  const game::MonsterKind* kind = game::Catalogue::Current().FindMonster(h.kind);
  const std::string look = kind ? kind->model : std::string("monster");
  const int heads = look == "monster" ? 3 : 1, legs = look == "monster" ? 2 : 1;
  const float size = model->local.scale.x;
  glm::mat4 frame = o.WorldMatrix();
  const bool dead = h.Dead();
  if (dead) {
    // Falls over backwards from the feet, whichever death the kit gave it.
    const float fall = static_cast<float>(std::clamp((now_ - s.deadSince) / kFallSeconds, 0.0, 1.0));
    const float eased = fall * fall;
    frame = glm::scale(glm::translate(frame, model->local.position + glm::vec3(0, 0.18f * eased * size, 0)) *
                           engine::RotationFromEuler({-90.f * eased, model->local.euler.y, 0.f}),
                       model->local.scale);
  } else {
    frame *= model->LocalMatrix();
    WorldSpot shade;
    shade.glow = false;
    shade.colour = {0, 0, 0, 0.5f};
    shade.transform = glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), o.WorldPosition() + glm::vec3(0, 0.03f, 0)),
                                             glm::radians(-90.f), {1, 0, 0}),
                                 glm::vec3(1.2f * size));
    f.spots.push_back(shade);
  }
  const float flash = s.flashUntil > now_ ? 0.85f : 0.f;
  const glm::vec4 tint = dead ? glm::vec4(0.6f, 0.6f, 0.6f, 1.f) : glm::vec4(1.f);
  // Legs and arms swing against each other as it walks; both arms come up to strike.
  const float walk = dead ? 0.f : s.walking;
  const float swing = std::sin(s.stride * 3.4f) * walk;
  const double sinceAttack = now_ - s.attackSince;
  const float strike = dead || sinceAttack > 0.45 ? 0.f : std::sin(kPi * static_cast<float>(sinceAttack / 0.45));
  auto Variant = [far](int i) { return std::to_string(i) + (far ? "_far" : ""); };
  const float bob = std::abs(std::cos(s.stride * 3.4f)) * 0.04f * walk;
  const size_t first = f.boxes.size();
  for (const auto& part : model->Children()) {
    if (!part->ActiveSelf()) continue;
    const glm::mat4 at = frame * part->LocalMatrix();
    const int i = VariantIndex(part->name);
    if (part->name.rfind("Head", 0) == 0) {
      const glm::mat4 head = glm::rotate(glm::translate(at, {0, bob, 0}), glm::radians(-12.f * strike), {1, 0, 0});
      f.boxes.push_back(Model(look + "_head" + Variant(i % heads), head, flash, tint));
    } else if (part->name.rfind("Body", 0) == 0) {
      const glm::mat4 body = glm::translate(at, {0, bob, 0});
      f.boxes.push_back(Model(look + "_body" + Variant(i % heads), body, flash, tint));
      for (float side : {-1.f, 1.f}) {
        const float angle = -28.f * swing * side - 105.f * strike;
        const glm::mat4 arm = glm::rotate(glm::translate(body, {0.36f * side, 0.26f, 0}), glm::radians(angle), {1, 0, 0});
        f.boxes.push_back(Model(look + "_arm" + Variant(i % heads), glm::rotate(arm, glm::radians(-6.f * side), {0, 0, 1}), flash, tint));
      }
    } else if (part->name.rfind("Leg", 0) == 0) {
      for (float side : {-1.f, 1.f}) {
        const glm::mat4 leg = glm::rotate(glm::translate(at, {0.13f * side, 0.45f, 0}), glm::radians(32.f * swing * side), {1, 0, 0});
        f.boxes.push_back(Model(look + "_leg" + Variant(i % legs), leg, flash, tint));
      }
    }
  }
  // Its parts are one figure to the painter, numbered by where they start in the frame.
  for (size_t b = first; b < f.boxes.size(); ++b) f.boxes[b].figure = static_cast<uint32_t>(first + 1);
}

void ScreenViews::Connect(window::GameScreen& s) {
  screen.SetModels(s.Models());
  captures.SetModels(s.Models());
  s.SetWorldSource([this](engine::Engine& e, window::WorldFrame& f) { return screen.Describe(e, f); });
  s.SetCameraSource([this](engine::Engine& e, const engine::SceneObject& cam, window::WorldFrame& f) {
    return captures.DescribeFrom(e, cam, f);
  });
}

}  // namespace window
