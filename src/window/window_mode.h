#pragma once
// Window and rendered modes of the executable.
#include <istream>
#include <ostream>

#include "app/runtime.h"
#include "window/render_window.h"

namespace window {

// How the game opens its screen: with its models and the pictures drawn from them.
window::ScreenOptions GameScreenOptions(bool offscreen);

// Plays the game in a window; returns the exit status.
int RunWindow(app::RuntimeOptions opts);
// Runs a driver script with the real renderer drawing off screen.
int RunScriptRendered(app::RuntimeOptions opts, std::istream& script, std::ostream& out);

}  // namespace window
