// The module's entry table, which the executable looks up when it loads the module.
#include "window/window_entry.h"

#include "window/window_mode.h"

namespace {

const window::Entry kEntry{
    window::kEntryVersion,
    [](const app::RuntimeOptions& opts) { return window::RunWindow(opts); },
    [](const app::RuntimeOptions& opts, std::istream& script, std::ostream& out) {
      return window::RunScriptRendered(opts, script, out);
    },
};

}  // namespace

extern "C" const window::Entry* ravelmoor_window_entry() { return &kEntry; }
