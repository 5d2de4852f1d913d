/*
 * Gives monsters their special moves by steering the EnemyController they already have and acting
 * on the player it targets. AddKindBehaviour attaches the parts, which then run by themselves: one
 * listens to the player's onHurt signal, the thrower and the boss work at each physics step. Those
 * two wait until the controller has begun and do nothing once it is stopped or the monster is
 * dead. Their timers hold absolute game times, with a negative value for one that is not set.
 * KnockBack serves both the ordinary blow and the boss's slam.
 */
#include "kit/enemy_kinds.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/sound.h"

namespace kit {
namespace {

constexpr float kChest = 1.0f;  // where throws leave from and aim at

float FlatDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// An object without an EnemyHealth counts as not living.
bool Living(const engine::SceneObject& o) {
  const EnemyHealth* h = o.GetComponent<EnemyHealth>();
  return h && !h->Dead();
}

}  // namespace

void KnockBack(PlayerController& player, glm::vec3 from, float metres) {
  // Written as a negated test so that a NaN distance is turned away along with zero and negative
  // ones.
  if (!(metres > 0.0f) || player.Dead()) return;
  const glm::vec3 at = player.Position();
  glm::vec3 away(at.x - from.x, 0.0f, at.z - from.z);
  const float len = glm::length(away);
  // Standing on top of it: pushed the way the player looks from.
  if (len < 1e-4f) {
    const float y = glm::radians(player.Yaw());
    away = -glm::vec3(std::sin(y), 0.0f, std::cos(y));
  } else {
    away /= len;
  }
  const glm::vec3 to = at + away * metres;
  const NavWorld* w = player.world.get();
  const NavMesh* mesh = w ? w->Mesh() : nullptr;
  // With a mesh the push is walked along it within the player's area mask; without one the player
  // is put straight at the target point.
  player.SetPosition(mesh ? mesh->MoveAlong(at, to, player.areaMask) : to);
}

// ---- KnockBackOnBlow ----

void KnockBackOnBlow::FirstFrame() {
  PlayerController* p = FindPlayer(GetEngine());
  const EnemyHealth* self = Object().GetComponent<EnemyHealth>();
  if (!p || !self) return;
  const uint64_t serial = self->Serial();
  engine::Ref<PlayerController> player(p);
  // The signal reports hurts from every source, so the serial picks out this monster's own; a hurt
  // with no origin gives no direction to push in.
  hurt_ = p->onHurt.Connect([this, serial, player](const PlayerHurt& hurt) {
    if (hurt.attacker != serial || !hurt.from) return;
    if (PlayerController* pl = player.get()) KnockBack(*pl, *hurt.from, metres);
  });
}

// ---- Thrower ----

void Thrower::PhysicsStep() {
  if (!Living(Object())) return;
  EnemyController* c = Object().GetComponent<EnemyController>();
  PlayerController* p = c ? c->target.get() : nullptr;
  if (!c || !c->Begun() || c->Stopped() || !p || p->Dead()) return;
  engine::Engine& e = GetEngine();
  const engine::GameTime& t = e.Time();
  const glm::vec3 pos = Object().WorldPosition();
  const glm::vec3 goal = p->Position();
  const float distance = FlatDistance(pos, goal);
  const NavWorld* w = c->world.get();

  // Too near: steps back at its walking pace.
  if (distance < keepAway && distance > 1e-4f) {
    const glm::vec3 away = glm::normalize(glm::vec3(pos.x - goal.x, 0.0f, pos.z - goal.z));
    const glm::vec3 to = pos + away * (c->moveSpeed * t.fixedDeltaTime);
    const NavMesh* mesh = w ? w->Mesh() : nullptr;
    c->SetPosition(mesh ? mesh->MoveAlong(pos, to, c->areaMask) : to);
  }
  // With a cooldown of 2.5 the first throw can come 1.25 seconds after the first step that gets
  // here.
  if (next_ < 0) next_ = t.time + cooldown * 0.5;  // a moment to take aim after it comes
  if (distance > range || t.time + 1e-9 < next_) return;
  const glm::vec3 from = pos + glm::vec3(0.0f, kChest, 0.0f);
  const glm::vec3 at = goal + glm::vec3(0.0f, kChest, 0.0f);
  // A blocked view returns before the cooldown is spent, so the throw is tried again on the next
  // step.
  if (w && !w->arena.LineOfSight(from, at)) return;
  // Spent before the launch, so a launch that fails also waits out the full cooldown.
  next_ = t.time + cooldown;
  const EnemyHealth* self = Object().GetComponent<EnemyHealth>();
  if (LaunchProjectile(e, from, at, projectile, self ? self->Serial() : 0, p)) {
    ++thrown_;
    PlaySound(Object(), clip, kSoundInWorld);
  }
}

// ---- BossBehaviour ----

void BossBehaviour::FirstFrame() {
  const double now = GetEngine().Time().time;
  nextCall_ = now + traits.callEvery * 0.25;
  nextCharge_ = now + 1.0;
  nextSlam_ = now;
}

void BossBehaviour::Send(BossMove m) {
  const EnemyHealth* self = Object().GetComponent<EnemyHealth>();
  m.boss = self ? self->Serial() : 0;
  m.position = Object().WorldPosition();
  m.time = GetEngine().Time().time;
  // Recorded before the signal goes out, so a listener that reads Moves() already finds this move
  // in it.
  moves_.push_back(m);
  onMove.Invoke(m);
}

void BossBehaviour::PhysicsStep() {
  EnemyController* c = Object().GetComponent<EnemyController>();
  if (!c || !c->Begun()) return;
  if (!started_) {
    started_ = true;
    // Taken once, before any move alters moveSpeed: a later reading could pick up the slam's 0 or
    // the charge speed and restore that as the walk.
    walkSpeed_ = c->moveSpeed;
  }
  if (!Living(Object()) || c->Stopped()) return;
  PlayerController* p = c->target.get();
  if (!p || p->Dead()) return;
  const double now = GetEngine().Time().time;
  const glm::vec3 pos = Object().WorldPosition();
  const float distance = FlatDistance(pos, p->Position());

  if (slamAt_ >= 0) {
    if (now + 1e-6 < slamAt_) return;  // holds still through the tell
    slamAt_ = -1;
    c->moveSpeed = walkSpeed_;
    nextSlam_ = now + traits.slamCooldown;
    PlaySound(Object(), traits.slamClip, kSoundInWorld);
    Send({BossMove::What::kSlam, 0, {}, traits.slamRadius});
    // Reach is measured as the slam lands, not when it was signalled, so a player who left the
    // radius during the tell is not hit.
    if (distance <= traits.slamRadius && std::abs(p->Position().y - pos.y) < p->height) {
      const EnemyHealth* self = Object().GetComponent<EnemyHealth>();
      p->TakeDamage(traits.slamDamage, pos, self ? self->Serial() : 0);
      KnockBack(*p, pos, traits.slamKnockBack);
    }
    return;
  }
  if (chargeUntil_ >= 0 && now >= chargeUntil_) {
    chargeUntil_ = -1;
    c->moveSpeed = walkSpeed_;
  }
  // A call does not end the step: it may fall in mid-charge, and a slam or a charge can still
  // begin below. It only announces the wanted count; the listener does the spawning.
  if (now + 1e-9 >= nextCall_ && traits.callCount > 0) {
    nextCall_ = now + traits.callEvery;
    PlaySound(Object(), traits.callClip, kSoundInWorld);
    Send({BossMove::What::kCallIn, 0, {}, 0.0f, 0.0f, traits.callCount});
  }
  if (distance <= traits.slamRadius && now + 1e-9 >= nextSlam_) {
    // A slam cuts a running charge short, so the check above cannot restore the walking speed
    // during the tell.
    chargeUntil_ = -1;
    c->moveSpeed = 0.0f;
    slamAt_ = now + traits.slamTell;
    PlaySound(Object(), traits.tellClip, kSoundInWorld);
    Send({BossMove::What::kTell, 0, {}, traits.slamRadius, traits.slamTell});
    return;
  }
  if (chargeUntil_ < 0 && distance >= traits.chargeFrom && distance <= traits.chargeTo && now >= nextCharge_) {
    chargeUntil_ = now + traits.chargeSeconds;
    // Counted from the start of the charge: with 7 seconds of cooldown and 1.2 of charging, at
    // least 5.8 pass between charges.
    nextCharge_ = now + traits.chargeCooldown;
    c->moveSpeed = traits.chargeSpeed;
    Send({BossMove::What::kChargeBegun});
  }
}

// Asked every frame by the boss's health bar: over the bosses alone, not every monster's parts.
BossBehaviour* FindLivingBoss(const engine::Engine& e) {
  for (BossBehaviour* b : FindBosses(e)) {
    const EnemyHealth* h = b->Object().GetComponent<EnemyHealth>();
    if (h && !h->IsDestroyed() && !h->Dead() && b->Object().ActiveInHierarchy()) return b;
  }
  return nullptr;
}

// ---- building ----

void AddKindBehaviour(engine::SceneObject& o, const KindTraits& k) {
  // Radius and height are multiplied in place, so this must run once per monster, after
  // BuildEnemy: at scale 1.5 a radius of 0.4 becomes 0.6, and a second run would make it 0.9.
  if (k.scale > 0.0f && k.scale != 1.0f) {
    if (engine::SceneObject* model = o.Child("Model")) model->local.scale = glm::vec3(k.scale);
    if (auto* h = o.GetComponent<EnemyHealth>()) {
      h->radius *= k.scale;
      h->height *= k.scale;
    }
    // The controller has a radius of its own, which NavWorld::KeepApart uses to space the walkers;
    // EnemyHealth's is for shots.
    if (auto* c = o.GetComponent<EnemyController>()) c->radius *= k.scale;
  }
  if (k.knockBack > 0.0f) o.AddComponent<KnockBackOnBlow>().metres = k.knockBack;
  if (k.throwRange > 0.0f) {
    auto& t = o.AddComponent<Thrower>();
    t.range = k.throwRange;
    t.keepAway = k.keepAway;
    t.cooldown = k.throwCooldown;
    t.projectile = k.projectile;
    t.clip = k.throwClip;
  }
  if (k.boss) o.AddComponent<BossBehaviour>().traits = k.bossTraits;
}

}  // namespace kit
