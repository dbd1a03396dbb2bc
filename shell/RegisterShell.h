#pragma once
// shell/'s components in the registry: PLAY, game, GameOver.

namespace pw {

class Registry;

void RegisterShell(Registry& registry);

}  // namespace pw
