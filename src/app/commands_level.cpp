// Driver commands of the level screens.
#include "app/commands.h"
#include "app/driver.h"

namespace app {

void RegisterLevelCommands() {}

}  // namespace app
