/*
 * Picks a monster's look once on the first frame, switches on a second trigger when something
 * enters the first, and hands animated values on to other objects and the kit.
 */
#include "game/level/scene_props.h"

#include "kit/player.h"

namespace game {
namespace {

// Hides every variant before showing one, so a part left active in the scene cannot show beside
// the pick.
void ShowOneOf(engine::Engine& e, const std::vector<engine::Ref<engine::SceneObject>>& variants) {
  if (variants.empty()) return;
  for (auto& v : variants)
    if (auto* o = v.get()) o->SetActive(false);
  const int r = e.Rng().Range(0, static_cast<int>(variants.size()));
  if (auto* o = variants[static_cast<size_t>(r)].get()) o->SetActive(true);
}

}  // namespace

void ChangeSkin::FirstFrame() {
  engine::Engine& e = GetEngine();
  ShowOneOf(e, Heads);
  ShowOneOf(e, Bodys);
  ShowOneOf(e, Legs);
}

void EdgeClimbTriggerActivate::TriggerEntered(engine::SceneObject& /*other*/) {
  if (auto* t = triggerToActivate.get()) t->SetEnabled(true);
}

void RotationHelp::Frame() {
  if (const auto* t = target.get()) Object().local.euler = t->local.euler;
}

kit::ViewOffsets CamAndWeapAnims::Offsets() const {
  return kit::ViewOffsets{camPosAnim, camAngleAnim, weapPosAnim, weapAngleAnim};
}

}  // namespace game
