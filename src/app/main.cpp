// The ravelmoor executable: plays in a window, or runs the headless driver.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include "app/driver.h"
#include "app/runtime.h"
#include "app/session_replay.h"
#include "app/stop_signals.h"
#include "app/window_loader.h"

namespace {

void Usage() {
  std::cerr << "usage: ravelmoor [--headless] [--script FILE] [--data-dir DIR] [--seed N] [--scene NAME]\n"
               "                 [--render offscreen|window] [--verbose] [--write-journal FILE] [--fps N]\n"
               "                 [--record FILE | --no-record] [--replay FILE [--check]]\n";
}

}  // namespace

// Options are only collected in the loop; checks that involve two of them come after it, so the
// order on the command line does not matter. Usage errors return 2, the same status the driver
// gives for a failed script.
int main(int argc, char** argv) {
  app::RuntimeOptions opts;
  bool headless = false;
  bool verbose = false;
  std::string script, render;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and steps `i` past it. At the end of the list
    // it returns false, so the && in the chain below fails and a trailing `--seed` ends in the
    // "unknown or incomplete" branch.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--script" && value(v)) {
      script = v;
    } else if (a == "--data-dir" && value(v)) {
      opts.dataDir = v;
    } else if (a == "--scene" && value(v)) {
      opts.firstScene = v;
    } else if (a == "--write-journal" && value(v)) {
      opts.writeJournal = v;
    } else if (a == "--record" && value(v)) {
      opts.recordFile = v;
    } else if (a == "--no-record") {
      opts.noRecord = true;
    } else if (a == "--replay" && value(v)) {
      opts.replayFile = v;
    } else if (a == "--check") {
      opts.check = true;
    } else if (a == "--render" && value(v)) {
      render = v;
    } else if (a == "--seed" && value(v)) {
      try {
        size_t used = 0;
        opts.seed = std::stoull(v, &used);
        // stoull stops at the first character it cannot use, so `12x` gives 12 with `used` 2 of 3.
        // Throwing here sends that case to the same message as text with no number or one too
        // large.
        if (used != v.size()) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        std::cerr << "ravelmoor: --seed takes a whole number\n";
        return 2;
      }
    } else if (a == "--fps" && value(v)) {
      // A window's frame rate, vsync off; without it the display's own.
      try {
        size_t used = 0;
        const int fps = std::stoi(v, &used);
        // `30.5` is refused too: stoi reads 30 and uses 2 of the 4 characters.
        if (used != v.size() || fps < 1 || fps > 1000) throw std::invalid_argument(v);
        opts.fps = fps;
      } catch (const std::exception&) {
        std::cerr << "ravelmoor: --fps takes a whole number from 1 to 1000\n";
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::cerr << "ravelmoor: unknown or incomplete option " << a << "\n";
      Usage();
      return 2;
    }
  }
  if (!render.empty() && render != "offscreen" && render != "window") {
    std::cerr << "ravelmoor: --render takes offscreen or window\n";
    return 2;
  }
  opts.watchScript = render == "window";
  opts.echoLog = verbose;
  if (opts.check && opts.replayFile.empty()) {
    std::cerr << "ravelmoor: --check goes with --replay FILE\n";
    return 2;
  }
  if (!opts.replayFile.empty() && (!opts.recordFile.empty() || !script.empty() || !render.empty())) {
    std::cerr << "ravelmoor: --replay plays a recording: no --record, --script or --render with it\n";
    return 2;
  }
  if (headless && !opts.recordFile.empty()) {
    std::cerr << "ravelmoor: --record is for window sessions (a headless run is its script)\n";
    return 2;
  }
  opts.cacheDir = app::DefaultCacheDir();

  // A replay without --headless goes this way as well; the window code finds the file in
  // opts.replayFile.
  if (!headless && render.empty()) return app::LoadAndRunWindow(opts);
  // Before any thread starts: the driver (or the replay) alone takes SIGTERM and SIGINT.
  app::HoldStopSignals();
  if (!opts.replayFile.empty()) return app::RunReplayHeadless(opts, opts.replayFile, opts.check, std::cout);

  // Both sources are declared at this level because `in` points at one of them until main returns.
  std::ifstream file;
  app::InputBuffer stdinBuffer(STDIN_FILENO);
  std::istream stdinStream(&stdinBuffer);
  stdinStream.tie(&std::cout);  // as std::cin is: what was printed goes out before a read waits
  std::istream* in = &stdinStream;
  if (!script.empty()) {
    file.open(script);
    if (!file) {
      std::cerr << "ravelmoor: cannot read script " << script << "\n";
      return 2;
    }
    in = &file;
  }
  // Reached with or without --headless, since the window branch above is left as soon as --render
  // is given.
  if (!render.empty()) return app::LoadAndRunScriptRendered(opts, *in, std::cout);

  try {
    app::Runtime rt(opts);
    // Runtime carries on without a journal it could not open and only keeps the reason; here that
    // becomes a failed start, before any scene has run.
    if (!rt.JournalError().empty()) {
      std::cerr << "ravelmoor: cannot open the write journal " << rt.JournalError() << "\n";
      return 2;
    }
    // Works before Start because the Runtime constructor has already registered the scenes.
    if (!rt.Engine().HasScene(opts.firstScene)) {
      std::cerr << "ravelmoor: no scene named " << opts.firstScene << "\n";
      return 2;
    }
    rt.Start();
    app::Driver driver(rt, std::cout);
    return driver.Run(*in);
  } catch (const app::DataFolderInUse& busy) {
    std::cerr << "ravelmoor: " << busy.what() << "\n";
    // Thrown by the Runtime constructor. The separate status lets a caller tell a busy folder from
    // a bad option or script.
    return app::kDataFolderInUse;
  }
}
