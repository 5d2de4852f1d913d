// Driver commands of the services (placeholder until they land).
#include "app/commands.h"

namespace app {
void RegisterServiceCommands() {}
}  // namespace app
