#pragma once
// The game's scenes, registered by name with the engine.
#include "engine/engine.h"

namespace scenes {

// Registers "Menu", "Map" and the driver's small test scene "Sandbox".
void RegisterScenes(engine::Engine& e);

void BuildMenu(engine::Scene& s);
void BuildMap(engine::Scene& s);
// Starts reading (or building) the level's navigation mesh on a worker thread, so it is ready
// when the level loads. The level list calls it when it shows; a run that never goes near a
// level never pays for it.
void PrepareMap();
void BuildSandbox(engine::Scene& s);

}  // namespace scenes
