// Stand-ins for the window module, to see what the loader takes and what it refuses. Built once
// per case with RM_FAKE_VERSION (the table's version) or RM_FAKE_NO_ENTRY (no table at all).
#include "window/window_entry.h"

#ifndef RM_FAKE_NO_ENTRY
namespace {

const window::Entry kEntry{
    RM_FAKE_VERSION,
    [](const app::RuntimeOptions&) { return 41; },
    [](const app::RuntimeOptions&, std::istream&, std::ostream& out) {
      out << "fake rendered run\n";
      return 42;
    },
};

}  // namespace

extern "C" const window::Entry* ravelmoor_window_entry() { return &kEntry; }
#endif
