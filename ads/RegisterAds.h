#pragma once
// ads/'s components in the registry: AdEmpty, plat.

namespace pw {

class Registry;

void RegisterAds(Registry& registry);

}  // namespace pw
