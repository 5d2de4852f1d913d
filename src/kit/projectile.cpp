/*
 * Moves a thrown ball in a straight line, one fixed step at a time, until it touches the player,
 * meets a wall, is shot down or outlives its time. A step tests age, then the player, then the
 * arena, and moves the object only if none of them ended it. All endings go through End, which
 * marks the ball spent so that later steps and rays pass it by.
 */
#include "kit/projectile.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "kit/kit_world.h"
#include "kit/player.h"

namespace kit {
namespace {

uint64_t g_thrown = 0;  // for unique names

// The nearest point of segment a-b to p.
glm::vec3 Nearest(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // The clamp keeps the point between the ends, and a segment of no length gives a instead of
  // dividing by zero.
  const float t = len2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

}  // namespace

std::optional<float> Projectile::Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance) const {
  if (spent_) return std::nullopt;
  const glm::vec3 oc = origin - Position();
  const float b = glm::dot(oc, dir);
  // Solves for the t where the ray is radius away from the centre; this form holds only for a dir
  // of length 1. A ball of radius 0.22 centred 5 ahead gives b = -5, disc = 0.0484 and t = 4.78.
  const float c = glm::dot(oc, oc) - radius * radius;
  const float disc = b * b - c;
  if (disc < 0.0f) return std::nullopt;
  float t = -b - std::sqrt(disc);
  if (t < 0.0f) t = 0.0f;  // from inside the ball
  // A negative far root means the whole ball lies behind the origin.
  if (t > maxDistance || -b + std::sqrt(disc) < 0.0f) return std::nullopt;
  return t;
}

void Projectile::End() {
  if (spent_) return;
  spent_ = true;
  GetEngine().Destroy(Object());
}

void Projectile::ShootDown() { End(); }

void Projectile::PhysicsStep() {
  if (spent_) return;
  engine::Engine& e = GetEngine();
  const engine::GameTime& t = e.Time();
  // Life is counted from the first physics step, not from the launch; -1 marks a ball that has not
  // had one.
  if (born_ < 0) born_ = t.time;
  if (t.time - born_ >= life) return End();
  const glm::vec3 from = Position();
  const glm::vec3 to = from + velocity * t.fixedDeltaTime;

  // The player is tested before the walls, so when a step would reach both, the player is hurt.
  if (PlayerController* p = target.get(); p && !p->Dead()) {
    // The player as an upright segment from the feet to the head.
    const glm::vec3 feet = p->Position();
    const glm::vec3 head = feet + glm::vec3(0.0f, p->height, 0.0f);
    // Closest approach of the step's path to the player's segment, sampled finely enough for
    // a ball that moves a few centimetres a step.
    for (int i = 0; i <= 4; ++i) {
      // At speed 7 and a step of 0.02 seconds the path is 0.14 long, with samples 0.035 apart.
      const glm::vec3 at = glm::mix(from, to, float(i) / 4.0f);
      const glm::vec3 near = Nearest(feet, head, at);
      if (glm::length(at - near) <= radius + p->radius) {
        landed_ = true;
        p->TakeDamage(damage, at, attacker);
        return End();
      }
    }
  }
  if (const NavWorld* w = FindNavWorld(e)) {
    const glm::vec3 step = to - from;
    const float len = glm::length(step);
    if (len > 0.0f && w->arena.Raycast(from, step / len, len)) return End();
  }
  Object().SetWorldPosition(to);
}

Projectile* LaunchProjectile(engine::Engine& e, glm::vec3 from, glm::vec3 at, const ProjectileSettings& s,
                             uint64_t attacker, PlayerController* target) {
  if (!e.ActiveScene()) return nullptr;
  glm::vec3 dir = at - from;
  const float len = glm::length(dir);
  // When both points coincide there is no direction to scale, so it flies along +Z.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 0.0f, 1.0f);
  Projectile* made = nullptr;
  e.Instantiate(nullptr, "Spit-" + std::to_string(++g_thrown), [&](engine::SceneObject& o) {
    o.local.position = from;
    auto& p = o.AddComponent<Projectile>();
    p.velocity = dir * s.speed;
    p.damage = s.damage;
    p.radius = s.radius;
    p.life = s.life;
    p.attacker = attacker;
    p.target = target;
    made = &p;
  });
  return made;
}

}  // namespace kit
