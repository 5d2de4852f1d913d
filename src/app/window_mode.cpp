#include "app/window_mode.h"

#include <iostream>

#include "app/driver.h"

namespace app {

int RunWindow(RuntimeOptions) {
  std::cerr << "ravelmoor: the window is not built yet; run with --headless\n";
  return 2;
}

int RunScriptRendered(RuntimeOptions opts, std::istream& script, std::ostream& out) {
  Runtime rt(opts);
  rt.Start();
  Driver driver(rt, out);
  return driver.Run(script);
}

}  // namespace app
