#pragma once
// Lays the live children of its object out in a grid, row by row from the top left, centred
// on the object. Lists that rebuild their items call Arrange afterwards.
#include <glm/glm.hpp>

#include "engine/object.h"

namespace game {

class GridLayout : public engine::Component {
 public:
  int columns = 5;
  glm::vec2 cellSize{150.f, 110.f};
  glm::vec2 spacing{20.f, 20.f};

  void Arrange();
};

}  // namespace game
