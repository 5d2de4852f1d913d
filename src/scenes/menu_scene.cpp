#include "scenes/scenes.h"

namespace scenes {

void BuildMenu(engine::Scene& s) { s.CreateRoot("MenuRoot"); }

}  // namespace scenes
