#include "game/level/zoom_ui.h"

#include "kit/player.h"
#include "kit/weapons.h"

namespace game {

void ZoomUI::Frame() {
  const kit::WeaponSet* set = weaponSet.get();
  const kit::PlayerController* p = player.get();
  // Weapons without the overlay leave it as it is.
  if (!set || !p || !set->CurrentUsesZoom()) return;
  if (p->zoomed == zoomed) return;
  zoomed = p->zoomed;
  if (auto* o = ZoomUIObj.get()) o->SetActive(zoomed);
}

}  // namespace game
