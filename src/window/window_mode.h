#pragma once
// Window and rendered modes of the executable.
#include <istream>
#include <ostream>

#include "app/runtime.h"
#include "window/render_window.h"

namespace app {

// How the game opens its screen: with its models and the pictures drawn from them.
platform::ScreenOptions GameScreenOptions(bool offscreen);

// Plays the game in a window; returns the exit status.
int RunWindow(RuntimeOptions opts);
// Runs a driver script with the real renderer drawing off screen.
int RunScriptRendered(RuntimeOptions opts, std::istream& script, std::ostream& out);

}  // namespace app
