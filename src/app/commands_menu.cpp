// Driver commands of the menu screens.
#include "app/commands.h"
#include "app/driver.h"

namespace app {

void RegisterMenuCommands() {}

}  // namespace app
