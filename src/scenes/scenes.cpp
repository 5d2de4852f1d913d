/*
 * Ties each scene name to the function that builds it.
 */
#include "scenes/scenes.h"

namespace scenes {

void RegisterScenes(engine::Engine& e) {
  e.RegisterScene("Menu", BuildMenu);
  e.RegisterScene("Map", BuildMap);
  e.RegisterScene("Sandbox", BuildSandbox);
}

}  // namespace scenes
