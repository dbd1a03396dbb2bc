#include "shell/Game.h"

namespace pw {

// Filled in as the components land.
void RegisterAds(Registry&) {}

}  // namespace pw
