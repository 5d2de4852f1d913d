#pragma once
// The player: the root object carries the position and the heading (yaw), its camera child
// (tagged "MainCamera") carries the pitch. So the view rig, the camera's parent, is the
// player's root. Walking keeps to the navigation mesh.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "engine/signal.h"
#include "kit/events.h"
#include "kit/navmesh.h"

namespace kit {

class NavWorld;
class WeaponSet;

// Animated offsets the scene may lay over the camera and the weapons (head bob, recoil).
struct ViewOffsets {
  glm::vec3 camPos{0.0f}, camAngle{0.0f};
  glm::vec3 weapPos{0.0f}, weapAngle{0.0f};
};

class PlayerController : public engine::Component {
 public:
  engine::Ref<NavWorld> world;               // found in the scene at first frame when unset
  engine::Ref<engine::SceneObject> camera;   // the child tagged "MainCamera"
  engine::Ref<engine::SceneObject> weaponHolder;  // where the weapon objects hang

  float walkSpeed = 4.0f;   // units per second
  float lookScale = 1.0f;   // view degrees per degree of mouse look
  bool invertLook = false;  // looking up turns the view down, as some players like
  float fieldOfView = 60.0f;  // the camera's vertical angle in degrees, before any zoom
  // Seconds over which a look movement is spread out; 0 turns at once.
  float lookSmoothing = 0.0f;
  float eyeHeight = 1.6f;
  float maxPitch = 85.0f;   // degrees up or down
  float radius = 0.4f;
  float height = 1.8f;
  uint32_t areaMask = kMaskAll;
  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  bool zoomed = false;
  bool readInput = true;  // the walk and zoom actions (kit/actions.h) and mouse look
  // The zoom action (the right button, Q, the pad's left trigger): false zooms while it is held,
  // true turns the zoom on and off by presses.
  bool zoomToggles = false;
  // Walking asked by the touch controls (x right, y forward, each in [-1, 1]), added to the
  // keys; it stays until they set it back to zero.
  glm::vec2 padMove{0.0f};
  // Sounds from the player's object: a hit taken, something picked up, and a step every
  // stepLength walked (the footstep clips in turn).
  std::string hurtClip, pickupClip;
  std::vector<std::string> footstepClips;
  float stepLength = 1.8f;

  // Read each frame when set; the offsets are added to the camera and the weapon holder.
  std::function<ViewOffsets()> viewOffsets;
  // Sent once, when the hit points first reach 0 (after the onHurt of that blow).
  engine::Signal<> onDeath;
  // Sent for every blow that took hit points.
  engine::Signal<const PlayerHurt&> onHurt;
  // Sent for everything the player takes from the ground.
  engine::Signal<const PickupTaken&> onPickup;

  glm::vec3 Position() const { return Object().WorldPosition(); }  // the feet
  void SetPosition(glm::vec3 p) { Object().SetWorldPosition(p); }
  float Yaw() const;    // degrees; 0 looks along +Z, 90 along +X
  float Pitch() const;  // degrees; positive looks down
  void SetYawPitch(float yaw, float pitch);
  glm::vec3 EyePosition() const;
  glm::vec3 ViewDirection() const;

  // Turns the view by a mouse look delta in degrees (x right, y up).
  void Look(glm::vec2 delta);
  // Walks for dt seconds; move.x is right, move.y forward, each in [-1, 1]. On the mesh when
  // there is one.
  void Walk(glm::vec2 move, float dt);
  // Turns the view towards a point.
  void SetAim(glm::vec3 point);
  void SetZoom(bool on) { zoomed = on; }

  // Damage from enemies; ignored once dead, and for amounts of 0 or less. `from` is where the
  // blow came from and `attacker` the serial of the enemy that dealt it, when one did.
  void TakeDamage(float amount, std::optional<glm::vec3> from = std::nullopt, uint64_t attacker = 0);
  // Gives back hit points up to the maximum; false (nothing changes) when dead, at full
  // health or for amounts of 0 or less.
  bool Heal(float amount);
  void Kill();
  bool Dead() const { return dead_; }

  void FirstFrame() override;
  void Frame() override;

 private:
  void ApplyView();
  void SmoothLook(glm::vec2 look, float dt);
  bool dead_ = false;
  float pitch_ = 0.0f;
  void ZoomByInput(const engine::Input& in);
  glm::vec2 lookLeft_{0.0f};  // look still to be turned, while smoothing
  bool zoomButtonHeld_ = false;  // the right button, as last seen
  float walked_ = 0.0f;  // since the last step sounded
  size_t nextStep_ = 0;
};

// Makes `root` a player: a PlayerController, a "MainCamera" child at eye height tagged
// "MainCamera" that is the scene's audio listener, and under the camera a "Weapons" object
// with a WeaponSet.
struct PlayerRig {
  PlayerController* player = nullptr;
  WeaponSet* weapons = nullptr;
};
PlayerRig BuildPlayerRig(engine::SceneObject& root, NavWorld* world);

}  // namespace kit
