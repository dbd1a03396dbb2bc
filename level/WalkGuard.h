#pragma once
// The bar takes no new walker while one is still on its way. The level's resume, and the
// reward that runs it, hand the bar back at once, also in the middle of a walk; a second walker
// sent then shares the first one's path, so the first could end its walk as the finder of a
// stage it never stood in (its companion's find target comes back after the ad). A shield over
// the bar takes the taps meanwhile; the level controller's own locks are left as they are.

#include <vector>

#include "engine/Object.h"

namespace pw {

class WalkGuard : public Component {
public:
    GameObject* walkers = nullptr;  // each child is a walker picture
    GameObject* shield = nullptr;   // over the bar, shown while a walker is on its way

    // Runs after the level controller's (it sits lower in the tree), so it sees where this
    // frame's steps left the walkers.
    void Update() override;

private:
    std::vector<float> lastX_;
};

}  // namespace pw
