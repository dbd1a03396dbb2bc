#pragma once
// The game's composition root: every component the game's scenes may use (the engine's own,
// shell/'s, level/'s and ads/'), in one registry. Each folder declares its own part.

namespace pw {

class Registry;

void RegisterGameComponents(Registry& registry);

}  // namespace pw
