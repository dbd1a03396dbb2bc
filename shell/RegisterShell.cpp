#include "shell/Game.h"

namespace pw {

// Filled in as the components land.
void RegisterShell(Registry&) {}

}  // namespace pw
