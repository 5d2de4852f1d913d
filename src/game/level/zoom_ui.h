#pragma once
// The scope picture over the view while a scoped weapon is zoomed in.
#include "engine/engine.h"

namespace kit {
class PlayerController;
class WeaponSet;
}  // namespace kit

namespace game {

class ZoomUI : public engine::Component {
 public:
  engine::Ref<kit::PlayerController> player;  // read: zoomed in or not
  engine::Ref<kit::WeaponSet> weaponSet;      // read: does the weapon in hand use the overlay
  engine::Ref<engine::SceneObject> ZoomUIObj;
  bool zoomed = false;  // the state last applied to the overlay (shown or not)

  void Frame() override;
};

}  // namespace game
