#pragma once
// level/'s component in the registry: the level controller, under its three names.

namespace pw {

class Registry;

void RegisterLevel(Registry& registry);

}  // namespace pw
