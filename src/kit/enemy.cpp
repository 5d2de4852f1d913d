#include "kit/enemy.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "kit/arena.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/player.h"
#include "kit/sound.h"
#include "kit/spawner.h"

namespace kit {
namespace {

uint64_t g_serial = 0;  // creation order of enemies, across engines
uint32_t g_phase = 0;   // spreads first re-plans; kept off the shared random generator

// Evenly spread values in [0, 1), one per call.
float NextPhase() {
  // Steps by the fractional part of the golden ratio, which keeps neighbouring values well apart:
  // 0.618, 0.236, 0.854, 0.472.
  const double v = double(++g_phase) * 0.6180339887498949;
  return float(v - std::floor(v));
}

constexpr float kSnapDistance = 5.0f;  // how far a new enemy may stand from the mesh
constexpr float kChest = 1.0f;         // height of the lines of sight for blows
constexpr float kStuckShare = 0.25f;   // of the ground a walker covers between two looks at its path

// Yaw 0 faces +z and 90 faces +x, which is why x comes first.
float YawOf(glm::vec3 dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

}  // namespace

// ---- HeadZone ----

std::optional<float> HeadZone::Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance) const {
  // Into the part's frame, where the zone is a plain box; back out for the distance, since the
  // frame may be scaled.
  const glm::mat4 world = Object().WorldMatrix();
  const glm::mat4 inv = glm::inverse(world);
  const glm::vec3 o(inv * glm::vec4(origin, 1.0f));
  glm::vec3 d(inv * glm::vec4(dir, 0.0f));
  // The length tells how far one world unit of the ray reaches in the part's frame. For a part
  // scaled by 2, a unit dir gives 0.5, so a limit of 10 becomes 5 there.
  const float len = glm::length(d);
  // Also turns away a part scaled to nothing, whose inverse is not finite.
  if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
  d /= len;
  // The added 1 keeps rounding from cutting off a borderline hit; the real limit is applied below
  // to the world distance.
  const auto t = RayBox(o, d, -halfExtents, halfExtents, maxDistance * len + 1.0f);
  if (!t) return std::nullopt;
  const glm::vec3 at(world * glm::vec4(o + d * *t, 1.0f));
  const float distance = glm::length(at - origin);
  if (distance > maxDistance) return std::nullopt;
  return distance;
}

// ---- EnemyHealth ----

void EnemyHealth::Created() { serial_ = ++g_serial; }

const HeadZone* EnemyHealth::Head() const {
  // A model can carry several head variants; the first active one counts.
  for (const auto& h : heads)
    if (const HeadZone* z = h.get(); z && z->Object().ActiveInHierarchy()) return z;
  return nullptr;
}

glm::vec3 EnemyHealth::Centre() const {
  return Object().WorldPosition() + glm::vec3(0.0f, height * 0.5f, 0.0f);
}

bool EnemyHealth::ApplyDamage(float amount, bool head) {
  // Written as a negation so that NaN is refused too; it would otherwise stick in hitPoints. The
  // result is true only for the blow that kills.
  if (dead_ || !(amount > 0.0f)) return false;
  hitPoints -= head ? amount * headDamageFactor : amount;
  PlaySound(Object(), hitClip, kSoundInWorld);
  if (hitPoints > 0.0f) return false;
  // Set before Die, so whatever the death report reaches can already read it.
  headKill_ = head;
  Die();
  if (ragdollOnDeath) DieRagdoll();
  return true;
}

void EnemyHealth::BecomeDead() {
  // Must come before dead_ is set: that flag limits the drop to one, however many death calls
  // follow.
  if (!dead_ && dropMagazines > 0.0f) DropAmmo(GetEngine(), Object().WorldPosition(), dropMagazines);
  dead_ = true;
  if (hitPoints > 0.0f) hitPoints = 0.0f;
  if (auto* c = Object().GetComponent<EnemyController>()) c->Stop();
}

void EnemyHealth::ScheduleRemoval() {
  // An inactive enemy is not scheduled and its flag stays clear, so a later death call can still
  // schedule it.
  if (removalScheduled_ || !IsActiveAndEnabled()) return;
  removalScheduled_ = true;
  After(removeDelay, [this] { GetEngine().Destroy(Object()); });
}

void EnemyHealth::Die() {
  BecomeDead();
  if (auto* c = Object().GetComponent<EnemyController>()) c->ReportDeath();
  ScheduleRemoval();
}

void EnemyHealth::DieRagdoll() {
  BecomeDead();
  if (!ragdoll_) {
    ragdoll_ = true;
    // Limp: the model falls over backwards.
    if (engine::SceneObject* model = Object().Child("Model")) model->local.euler.x = -90.0f;
  }
  if (auto* c = Object().GetComponent<EnemyController>()) c->ReportDeath();
  ScheduleRemoval();
}

// ---- EnemyController ----

void EnemyController::Configure(NavWorld* w, PlayerController* player, EnemySpawner* from) {
  // Call this before Begin, which searches the scene only for a world or player still missing.
  // Without a spawner, deaths are simply not reported.
  world = w;
  target = player;
  spawner = from;
}

void EnemyController::Face(glm::vec3 dir) {
  // Only the horizontal part turns the enemy. For a zero or vertical direction the old yaw stays,
  // as atan2 would have nothing to go on.
  if (dir.x * dir.x + dir.z * dir.z > 1e-8f) Object().local.euler.y = YawOf(dir);
}

void EnemyController::Begin() {
  if (begun_) return;
  begun_ = true;
  engine::Engine& e = GetEngine();
  if (!world) world = FindNavWorld(e);
  if (!target) target = FindPlayer(e);
  path_.reserve(64);
  NavWorld* w = world.get();
  if (w) w->Join(*this);
  const NavMesh* mesh = w ? w->Mesh() : nullptr;
  if (mesh)
    if (auto q = mesh->FindNearest(Position(), kSnapDistance, areaMask)) SetPosition(*q);
  const double now = e.Time().time;
  if (mesh && target) Plan(target->Position());
  // Spread the re-plans so enemies spawned together do not plan in the same step.
  nextPlan_ = now + repathInterval * (0.5f + NextPhase());
  checkedAt_ = Position();
  nextAttack_ = now;
}

void EnemyController::FirstFrame() { Begin(); }

void EnemyController::ReportDeath() {
  Stop();
  heading_ = glm::vec3(0.0f);
  if (EnemySpawner* s = spawner.get()) s->ReportDeath(*this);
}

void EnemyController::Plan(glm::vec3 goal) {
  const NavMesh* mesh = world ? world->Mesh() : nullptr;
  if (!mesh) return;
  mesh->FindPath(Position(), goal, path_, areaMask);
  // The first corner is where it stands; heading back to it after a push would hold it there.
  corner_ = path_.size() > 1 ? 1 : 0;
  planned_ = true;
  plannedGoal_ = goal;
  ++replans_;
}

void EnemyController::Follow(glm::vec3 pos, float distance) {
  glm::vec3 heading(0.0f);
  // Spends the step's whole distance across as many corners as it covers. With 0.5 to go and a
  // corner 0.2 away, it reaches the corner and uses the other 0.3 on the next leg.
  while (distance > 0.0f && corner_ < path_.size()) {
    const glm::vec3 d = path_[corner_] - pos;
    const float len = glm::length(d);
    // Skips legs of no length, so the heading stays that of the last real leg.
    if (len > 1e-6f) heading = d;
    if (len <= distance) {
      pos = path_[corner_];
      distance -= len;
      ++corner_;
    } else {
      pos += d * (distance / len);
      distance = 0.0f;
    }
  }
  SetPosition(pos);
  Face(heading);
  heading.y = 0.0f;
  const float flat = glm::length(heading);
  heading_ = flat > 1e-6f ? heading / flat : glm::vec3(0.0f);
}

void EnemyController::PhysicsStep() {
  // A live world it joined steps it, with all the others, before it keeps them apart.
  if (const NavWorld* w = world.get(); w && w == joined_ && w->IsActiveAndEnabled()) return;
  Step();
}

void EnemyController::Step() {
  if (stopped_ || !begun_) return;
  PlayerController* player = target.get();
  NavWorld* w = world.get();
  if (!player || player->Dead() || !w || !w->Mesh()) return;

  const engine::GameTime& t = GetEngine().Time();
  const glm::vec3 pos = Position();
  const glm::vec3 goal = player->Position();
  const glm::vec3 to = goal - pos;

  // In reach: stand and hit, as often as the cooldown lets.
  if (to.x * to.x + to.z * to.z <= attackRange * attackRange && std::abs(to.y) < player->height) {
    heading_ = glm::vec3(0.0f);
    Face(to);
    if (t.time + 1e-9 >= nextAttack_ &&
        w->arena.LineOfSight(pos + glm::vec3(0, kChest, 0), goal + glm::vec3(0, kChest, 0))) {
      nextAttack_ = t.time + attackCooldown;
      ++attacks_;
      PlaySound(Object(), attackClip, kSoundInWorld);
      const EnemyHealth* self = Object().GetComponent<EnemyHealth>();
      player->TakeDamage(attackDamage, pos, self ? self->Serial() : 0);
    }
    return;
  }

  if (t.time >= nextPlan_) {
    const glm::vec3 moved = goal - plannedGoal_;
    // Pushed off its path by others, it may walk into a wall towards a corner it can no longer
    // reach in a straight line: hardly any ground covered since the last look asks for a new path.
    const glm::vec2 covered(pos.x - checkedAt_.x, pos.z - checkedAt_.z);
    const float expected = moveSpeed * repathInterval * kStuckShare;
    const bool stuck = glm::dot(covered, covered) < expected * expected;
    checkedAt_ = pos;
    const bool needed = !planned_ || corner_ >= path_.size() || stuck ||
                        glm::dot(moved, moved) > repathDistance * repathDistance;
    if (!needed) {
      nextPlan_ = t.time + repathInterval;
    } else if (w->TakeReplan()) {
      Plan(goal);
      nextPlan_ = t.time + repathInterval;
    }  // else: over this step's budget, try again next step
  }
  Follow(pos, moveSpeed * t.fixedDeltaTime);
}

// ---- building ----

MonsterModel BuildEnemy(engine::SceneObject& o, const EnemySettings& s) {
  MonsterModel m;
  m.model = &o.CreateChild("Model");
  auto variants = [&](const char* part, int n, float y, std::vector<engine::SceneObject*>& out) {
    for (int i = 0; i < std::max(n, 1); ++i) {
      engine::SceneObject& v = m.model->CreateChild(part + std::to_string(i));
      v.local.position.y = y;
      out.push_back(&v);
    }
  };
  variants("Head", s.heads, 1.6f, m.heads);
  variants("Body", s.bodies, 1.1f, m.bodies);
  variants("Leg", s.legs, 0.45f, m.legs);

  auto& health = o.AddComponent<EnemyHealth>();
  health.hitPoints = health.maxHitPoints = s.hitPoints;
  health.dropMagazines = s.dropMagazines;
  health.hitClip = s.hitClip;
  for (engine::SceneObject* h : m.heads) {
    auto& zone = h->AddComponent<HeadZone>();
    zone.halfExtents = s.headHalfExtents;
    health.heads.emplace_back(&zone);
  }
  auto& c = o.AddComponent<EnemyController>();
  c.moveSpeed = s.moveSpeed;
  c.attackRange = s.attackRange;
  c.attackDamage = s.attackDamage;
  c.attackCooldown = s.attackCooldown;
  c.attackClip = s.attackClip;
  c.radius = health.radius;
  SoundSource(o, kSoundInWorld);
  return m;
}

engine::SceneObject& MakeEnemyTemplate(
    engine::Scene& scene, const std::string& name, const EnemySettings& s,
    std::function<void(engine::SceneObject&, const MonsterModel&)> extra) {
  engine::SceneObject& t = scene.CreateRoot(name);
  t.templateBuild = [s, name, extra = std::move(extra)](engine::SceneObject& o) {
    MonsterModel m = BuildEnemy(o, s);
    o.GetComponent<EnemyHealth>()->kind = name;
    if (extra) extra(o, m);
  };
  t.SetActive(false);
  return t;
}

}  // namespace kit
