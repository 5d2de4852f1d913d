#pragma once
// Loads the window module (SDL, OpenGL, the UI library and real sound) on demand, so that a
// headless run never loads those libraries.
#include <istream>
#include <ostream>

#include "app/runtime.h"

namespace app {

// Status when there is no window module, no display or no usable OpenGL.
constexpr int kNoScreen = 3;

int LoadAndRunWindow(const RuntimeOptions& opts);
int LoadAndRunScriptRendered(const RuntimeOptions& opts, std::istream& script, std::ostream& out);

}  // namespace app
