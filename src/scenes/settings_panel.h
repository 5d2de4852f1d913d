#pragma once
// The settings panel's content, the same in the menu and over the level's pause screen: the
// tabs and the three pages. The scene gives the full-screen object with its title and its way
// back.
#include "engine/object.h"

namespace game {
class SetPanel;
}

namespace scenes {

// The sliders' ranges.
struct SliderRange {
  float min, max;
};
inline constexpr SliderRange kSensitivityRange{0.f, 1.f};
inline constexpr SliderRange kSmoothRange{0.f, 1.f};

game::SetPanel& BuildSettingsContent(engine::SceneObject& panel);

}  // namespace scenes
