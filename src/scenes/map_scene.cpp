#include "scenes/scenes.h"

namespace scenes {

void BuildMap(engine::Scene& s) { s.CreateRoot("MapRoot"); }

}  // namespace scenes
