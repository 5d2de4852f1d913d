/*
 * Turns input into heading, pitch, walking and zoom, and keeps the player's hit points. Yaw is
 * stored in the root object's rotation, pitch in pitch_, and ApplyView writes the pitch to the
 * camera together with the scene's offsets. In a frame the look is smoothed and turned first, so
 * the walk that follows uses the new heading, then zoom is read and the view applied. FirstFrame
 * must have found the world and camera before these have their full effect; damage runs apart from
 * this, through TakeDamage.
 */
#include "kit/player.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "kit/actions.h"
#include "kit/kit_world.h"
#include "kit/sound.h"
#include "kit/weapons.h"

namespace kit {
namespace {

constexpr float kSnapDistance = 5.0f;  // how far from the mesh a start may be

// Brings a finite angle into (-180, 180]: 190 becomes -170 and -180 becomes 180. fmod keeps the
// sign and leaves less than a full turn, so one correction is enough.
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

float PlayerController::Yaw() const { return Object().local.euler.y; }
float PlayerController::Pitch() const { return pitch_; }

void PlayerController::SetYawPitch(float yaw, float pitch) {
  // The two angles are checked apart: a NaN or infinite one leaves its old value while the other
  // still applies.
  if (std::isfinite(yaw)) Object().local.euler.y = WrapDegrees(yaw);
  if (std::isfinite(pitch)) pitch_ = std::clamp(pitch, -maxPitch, maxPitch);
  ApplyView();
}

glm::vec3 PlayerController::EyePosition() const {
  if (const engine::SceneObject* cam = camera.get()) return cam->WorldPosition();
  return Position() + glm::vec3(0.0f, eyeHeight, 0.0f);
}

glm::vec3 PlayerController::ViewDirection() const {
  if (const engine::SceneObject* cam = camera.get()) return cam->Forward();
  const float y = glm::radians(Yaw()), x = glm::radians(pitch_);
  // Positive pitch looks down, hence the minus on y. Yaw 90 with pitch 0 gives (1, 0, 0).
  return {std::sin(y) * std::cos(x), -std::sin(x), std::cos(y) * std::cos(x)};
}

void PlayerController::Look(glm::vec2 delta) {
  if (dead_) return;
  // Look delta y is positive upwards but pitch is positive downwards, so y is subtracted.
  SetYawPitch(Yaw() + delta.x * lookScale, pitch_ - delta.y * lookScale);
}

void PlayerController::Walk(glm::vec2 move, float dt) {
  if (dead_ || !(dt > 0.0f) || !std::isfinite(move.x) || !std::isfinite(move.y)) return;
  // Forward and right together have length 1.41 and are cut to 1, so diagonals are no faster; a
  // half-pushed stick keeps its half speed.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  if (move == glm::vec2(0.0f)) return;
  const float y = glm::radians(Yaw());
  // Both directions come from yaw alone, so looking up or down does not slow the walk.
  const glm::vec3 forward(std::sin(y), 0.0f, std::cos(y));
  const glm::vec3 right(std::cos(y), 0.0f, -std::sin(y));
  const glm::vec3 from = Position();
  const glm::vec3 to = from + (right * move.x + forward * move.y) * (walkSpeed * dt);
  const NavWorld* w = world.get();
  const NavMesh* mesh = w ? w->Mesh() : nullptr;
  const glm::vec3 at = mesh ? mesh->MoveAlong(from, to, areaMask) : to;
  SetPosition(at);
  // Steps count ground covered, so pushing against a wall is silent.
  walked_ += glm::length(glm::vec2(at.x - from.x, at.z - from.z));
  // The empty test also keeps the modulo below from dividing by zero.
  if (walked_ >= stepLength && !footstepClips.empty()) {
    walked_ = 0.0f;
    PlaySound(Object(), footstepClips[nextStep_++ % footstepClips.size()], kSoundAtPlayer);
  }
}

void PlayerController::SetAim(glm::vec3 point) {
  if (!Finite(point)) return;
  const glm::vec3 d = point - EyePosition();
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // A point at the eye itself gives no direction to turn to.
  if (flat < 1e-6f && std::abs(d.y) < 1e-6f) return;
  // Straight above or below there is no heading to compute, so the yaw stays and only the pitch
  // moves, up to maxPitch. For a point 1 ahead and 1 up, the pitch becomes -45.
  const float yaw = flat < 1e-6f ? Yaw() : glm::degrees(std::atan2(d.x, d.z));
  SetYawPitch(yaw, -glm::degrees(std::atan2(d.y, flat)));
}

void PlayerController::TakeDamage(float amount, std::optional<glm::vec3> from, uint64_t attacker) {
  if (dead_ || !(amount > 0.0f)) return;
  hitPoints -= amount;
  // Goes out before dead_ is set, so listeners still see Dead() as false on the last blow, with
  // the remaining hit points given as 0 instead of a negative number.
  onHurt.Invoke(PlayerHurt{amount, std::max(hitPoints, 0.0f), from, attacker});
  PlaySound(Object(), hurtClip, kSoundAtPlayer);
  if (hitPoints > 0.0f) return;
  hitPoints = 0.0f;
  // Set before onDeath, so damage dealt by one of its listeners is ignored.
  dead_ = true;
  onDeath.Invoke();
}

bool PlayerController::Heal(float amount) {
  if (dead_ || !(amount > 0.0f) || !(hitPoints < maxHitPoints)) return false;
  hitPoints = std::min(hitPoints + amount, maxHitPoints);
  return true;
}

void PlayerController::Kill() {
  // At least 1, because TakeDamage ignores an amount of 0 and would leave a player with no hit
  // points undead.
  if (!dead_) TakeDamage(std::max(hitPoints, 1.0f));
}

void PlayerController::ApplyView() {
  const ViewOffsets off = viewOffsets ? viewOffsets() : ViewOffsets{};
  if (engine::SceneObject* cam = camera.get()) {
    cam->local.position = glm::vec3(0.0f, eyeHeight, 0.0f) + off.camPos;
    cam->local.euler = glm::vec3(pitch_, 0.0f, 0.0f) + off.camAngle;
  }
  // Without an offset function the holder is left alone, so a placement the scene gave it stays.
  if (viewOffsets)
    if (engine::SceneObject* holder = weaponHolder.get()) {
      holder->local.position = off.weapPos;
      holder->local.euler = off.weapAngle;
    }
}

void PlayerController::FirstFrame() {
  if (!world) world = FindNavWorld(GetEngine());
  if (!camera)
    for (auto& ch : Object().Children())
      if (ch->tag == "MainCamera") camera = ch.get();
  // The scene's camera tilt is read before ApplyView below overwrites the camera's rotation with
  // pitch_.
  if (const engine::SceneObject* cam = camera.get()) pitch_ = std::clamp(cam->local.euler.x, -maxPitch, maxPitch);
  // Start on the walkable surface, so walking has a polygon to slide along.
  if (const NavWorld* w = world.get(); w && w->Mesh())
    if (auto q = w->Mesh()->FindNearest(Position(), kSnapDistance, areaMask)) SetPosition(*q);
  ApplyView();
}

void PlayerController::SmoothLook(glm::vec2 look, float dt) {
  if (!std::isfinite(look.x) || !std::isfinite(look.y)) look = glm::vec2(0.0f);
  lookLeft_ += look;
  // Each frame turns a share of what is left, the same share per second at any frame rate.
  const float share = lookSmoothing > 0.0f ? 1.0f - std::exp(-std::max(dt, 0.0f) / lookSmoothing) : 1.0f;
  glm::vec2 turn = lookLeft_ * share;
  // Shares alone would never use up the rest, so a remainder under a thousandth of a degree is
  // turned at once.
  if (glm::length(lookLeft_ - turn) < 1e-3f) turn = lookLeft_;
  lookLeft_ -= turn;
  if (turn != glm::vec2(0.0f)) Look(turn);
}

void PlayerController::ZoomByInput(const engine::Input& in) {
  const ActionTable& controls = Controls();
  const bool down = controls.Down(in, Action::Zoom);
  const bool held = controls.Held(in, Action::Zoom);
  if (zoomToggles) {
    if (down) SetZoom(!zoomed);
  } else if (down) {
    SetZoom(true);
  } else if (zoomButtonHeld_ && !held) {
    // Let go: only the edge counts, so a zoom the touch button or a switch set stays as it is.
    SetZoom(false);
  }
  // A press shorter than a frame counts as held for this frame, and is let go at the next.
  zoomButtonHeld_ = held || down;
}

void PlayerController::Frame() {
  const engine::GameTime& t = GetEngine().Time();
  // Under the pause screen or an ad the player stands as still as the world.
  if (readInput && !dead_ && !t.Frozen()) {
    const engine::Input& in = GetEngine().GetInput();
    const glm::vec2 look = in.Look();
    SmoothLook(invertLook ? glm::vec2(look.x, -look.y) : look, t.deltaTime);
    glm::vec2 move = padMove;
    const ActionTable& controls = Controls();
    if (controls.Held(in, Action::WalkForward)) move.y += 1.0f;
    if (controls.Held(in, Action::WalkBack)) move.y -= 1.0f;
    if (controls.Held(in, Action::WalkRight)) move.x += 1.0f;
    if (controls.Held(in, Action::WalkLeft)) move.x -= 1.0f;
    move += in.MoveAxis();
    // Keys, touch pad and stick are summed and may exceed 1 together; Walk cuts the length back to
    // 1.
    Walk(move, t.deltaTime);
    ZoomByInput(in);
  } else {
    // Look not yet turned is dropped, so the view does not swing on when control returns.
    lookLeft_ = glm::vec2(0.0f);
    zoomButtonHeld_ = false;
  }
  // Runs also when dead or frozen, so the offsets still reach the camera.
  ApplyView();
}

PlayerRig BuildPlayerRig(engine::SceneObject& root, NavWorld* world) {
  PlayerRig rig;
  auto& p = root.AddComponent<PlayerController>();
  // May be null, in which case FirstFrame searches the scene for a world.
  p.world = world;
  engine::SceneObject& cam = root.CreateChild("MainCamera");
  cam.tag = "MainCamera";
  cam.local.position = {0.0f, p.eyeHeight, 0.0f};
  cam.AddComponent<engine::AudioListener>();
  p.camera = &cam;
  engine::SceneObject& holder = cam.CreateChild("Weapons");
  p.weaponHolder = &holder;
  rig.player = &p;
  rig.weapons = &holder.AddComponent<WeaponSet>();
  rig.weapons->player = &p;
  return rig;
}

}  // namespace kit
