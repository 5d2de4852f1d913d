#pragma once
// One arena of the catalogue: where a scene index's levels are played.
#include <string>

namespace game {

struct ArenaData {
  int sceneIndex = 0;
  std::string name;     // on its card in the scene chooser
  std::string picture;  // its card's picture, drawn from its layout
  std::string layout;   // the layout "Map" builds it from (scenes/map/arena_layout.h)
};

}  // namespace game
