#pragma once
// The window module's one entry point, a table of what the executable may call. The module
// takes the executable's symbols, so one built from other sources would call into layouts it
// does not know: the loader refuses a table whose version is not this header's. The version,
// `kEntryVersion`, is made by the build from this header and every header of ours it includes.
#include <istream>
#include <ostream>

#include "app/runtime.h"
#include "window/entry_version.h"

namespace window {

struct Entry {
  int version;  // stays the first field, so the version of any module can be read
  // Plays the game in a window; returns the exit status.
  int (*runWindow)(const app::RuntimeOptions& opts);
  // Runs a driver script with the real renderer drawing off screen.
  int (*runScriptRendered)(const app::RuntimeOptions& opts, std::istream& script, std::ostream& out);
};

inline constexpr const char* kEntrySymbol = "ravelmoor_window_entry";

}  // namespace window

extern "C" const window::Entry* ravelmoor_window_entry();
