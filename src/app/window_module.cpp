// The entry points of the window module, looked up by name when the executable loads it.
#include <istream>
#include <ostream>

#include "app/window_mode.h"

extern "C" {

int ravelmoor_run_window(const app::RuntimeOptions* opts) { return app::RunWindow(*opts); }

int ravelmoor_run_script_rendered(const app::RuntimeOptions* opts, std::istream* script, std::ostream* out) {
  return app::RunScriptRendered(*opts, *script, *out);
}

}  // extern "C"
