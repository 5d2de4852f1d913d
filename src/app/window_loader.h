#pragma once
// Loads the window module (SDL, OpenGL, the UI library and real sound) on demand, so that a
// headless run never loads those libraries.
#include <istream>
#include <ostream>
#include <string>

#include "app/runtime.h"
#include "window/window_entry.h"

namespace app {

// Status when there is no window module, no display or no usable OpenGL.
constexpr int kNoScreen = 3;

// Opens the module at `path` and checks its entry table. On a missing file, a missing entry or
// another version it returns null and says why in `error`, and the module is not kept.
const window::Entry* OpenWindowModule(const std::string& path, std::string& error);

int LoadAndRunWindow(const RuntimeOptions& opts);
int LoadAndRunScriptRendered(const RuntimeOptions& opts, std::istream& script, std::ostream& out);

}  // namespace app
