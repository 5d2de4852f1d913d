#pragma once
// The menu's economy screens: the cash bar, the store, the lucky spin and the daily check-in.
// Each builder makes its panel under the menu canvas, hidden, and returns its component; the
// menu manager shows them.
#include "engine/object.h"
#include "game/economy/check_in_panel.h"
#include "game/economy/spin_panel.h"
#include "game/economy/store_panel.h"
#include "game/economy/top_panel.h"

namespace scenes {

game::TopPanel& BuildTopPanel(engine::SceneObject& canvas);
game::StorePanel& BuildStorePanel(engine::SceneObject& canvas);
game::SpinPanel& BuildSpinPanel(engine::SceneObject& canvas);
game::CheckInPanel& BuildCheckInPanel(engine::SceneObject& canvas);

}  // namespace scenes
