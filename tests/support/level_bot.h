#pragma once
// A player bot for level 1 over the driver's pipe, with the starting pistol and real shots only:
// it aims at the nearest monster in reach (at its head or the middle of its body), shoots,
// reloads while nothing comes, and walks over the ammunition the dead leave when nothing is in
// reach. It plays until a result screen shows, `stop` says so after a shot, or it runs out of
// steps.
#include <functional>

#include "support/driver_run.h"

namespace testsupport {

struct BotPlay {
  bool won = false, lost = false;
  int shots = 0;
};

BotPlay PlayLevelBot(DriverSession& d, bool aimAtHead, const std::function<bool()>& stop = {});

}  // namespace testsupport
