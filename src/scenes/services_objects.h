#pragma once
// The process-wide service objects every scene brings along: the sound manager with its two
// players, the ad facade with its adapter, and the main-thread dispatcher. The first scene's
// copies stay for the whole run; later scenes' copies remove themselves.
#include "engine/scene.h"

namespace scenes {

void AddServiceObjects(engine::Scene& s);

}  // namespace scenes
