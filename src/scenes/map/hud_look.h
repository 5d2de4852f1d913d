#pragma once
// The level HUD's own look, a little apart from the menu's, and what its builders share.
#include <functional>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/ui.h"

namespace scenes::hud {

constexpr glm::vec4 kPanelBack{0.08f, 0.10f, 0.14f, 1.0f};  // pause and results: the level stays out of their text
constexpr glm::vec4 kHudBack{0.16f, 0.19f, 0.24f, 0.70f};
constexpr glm::vec4 kButton{0.20f, 0.45f, 0.75f, 1.0f};
constexpr glm::vec4 kButtonQuiet{0.30f, 0.34f, 0.40f, 1.0f};
constexpr glm::vec4 kHudGold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 kHudSoft{0.80f, 0.84f, 0.90f, 1.0f};

using Align = engine::TextLabel::Align;

// A button handler that does nothing once its target is gone.
template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
  engine::Ref<T> ref(target);
  return [ref, fn] {
    if (T* t = ref.get()) (t->*fn)();
  };
}

}  // namespace scenes::hud
