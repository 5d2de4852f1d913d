#include "game/level/zoom_ui.h"

#include "kit/player.h"
#include "kit/weapons.h"

namespace game {

void ZoomUI::Frame() {
  const kit::WeaponSet* set = weaponSet.get();
  const kit::PlayerController* p = player.get();
  if (!set || !p) return;
  // Only a scoped weapon in hand shows the scope: a gun taken out zoomed must not keep it.
  const bool show = p->zoomed && set->CurrentUsesZoom();
  if (show == zoomed) return;
  zoomed = show;
  if (auto* o = ZoomUIObj.get()) o->SetActive(zoomed);
}

}  // namespace game
