/*
 * Fills the caller's registry by passing it to four registration functions in turn, the engine's
 * first and the ads' last.
 */
#include "app/GameComponents.h"

#include "ads/RegisterAds.h"
#include "engine/Widgets.h"  // RegisterEngineComponents
#include "level/RegisterLevel.h"
#include "shell/RegisterShell.h"

namespace pw {

void RegisterGameComponents(Registry& registry) {
    RegisterEngineComponents(registry);
    RegisterShell(registry);
    RegisterLevel(registry);
    RegisterAds(registry);
}

}  // namespace pw
