#pragma once
// The game-over panel's component: asks the ad manager for an ad each time the panel is shown.

#include "engine/Object.h"

namespace pw {

class GameOver : public Component {
public:
    void OnEnable() override;
};

}  // namespace pw
