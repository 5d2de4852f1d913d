#pragma once
// Window and rendered modes of the executable.
#include <istream>
#include <ostream>

#include "app/runtime.h"

namespace app {

// Plays the game in a window; returns the exit status.
int RunWindow(RuntimeOptions opts);
// Runs a driver script with the real renderer drawing off screen.
int RunScriptRendered(RuntimeOptions opts, std::istream& script, std::ostream& out);

}  // namespace app
