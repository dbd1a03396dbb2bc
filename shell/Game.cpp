/*
 * Fills the caller's registry: engine components first, then shell, level and ads.
 */
#include "shell/Game.h"

#include "engine/Widgets.h"

namespace pw {

void RegisterGameComponents(Registry& registry) {
    RegisterEngineComponents(registry);
    RegisterShell(registry);
    RegisterLevel(registry);
    RegisterAds(registry);
}

}  // namespace pw
