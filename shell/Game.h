#pragma once
// Registers every component of the game (the engine's own and ours) in one registry.

#include "engine/Registry.h"

namespace pw {

void RegisterShell(Registry& registry);  // shell/: PLAY, game, GameOver
void RegisterLevel(Registry& registry);  // level/: Buttonevents (three names)
void RegisterAds(Registry& registry);    // ads/: AdEmpty, plat

void RegisterGameComponents(Registry& registry);

}  // namespace pw
