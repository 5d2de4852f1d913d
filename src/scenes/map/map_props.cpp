/*
 * Two components poll the player: one moves a living player from a ledge's foot to its top, the
 * other switches the sniper controls.
 */
#include "scenes/map/map_props.h"

#include "game/level/controller_panel.h"
#include "kit/player.h"
#include "kit/weapons.h"

namespace scenes {
namespace {

bool InBox(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace

void EdgeClimbTrigger::PhysicsStep() {
  kit::PlayerController* p = player.get();
  if (!p || p->Dead() || !InBox(p->Position(), min, max)) return;
  // climbTo must lie outside the box, or the next step would climb again.
  p->SetPosition(climbTo);
  ++climbs;
}

void SniperZoomLink::Frame() {
  const kit::PlayerController* p = player.get();
  const kit::WeaponSet* w = weapons.get();
  const bool on = p && w && p->zoomed && w->CurrentUsesZoom();
  // Only a change reaches the panel.
  if (on == shown_) return;
  shown_ = on;
  if (auto* c = controller.get()) c->SetJuJiState(on);
}

}  // namespace scenes
