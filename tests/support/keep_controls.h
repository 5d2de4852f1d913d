#pragma once
// The action table is the process's: a test that changes it puts it back, pass or fail.
#include "kit/actions.h"

namespace testsupport {

struct KeepControls {
  kit::ActionTable saved = kit::Controls();
  ~KeepControls() { kit::Controls() = saved; }
};

}  // namespace testsupport
