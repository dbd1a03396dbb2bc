#pragma once
// The keyboard's pause key in a level: it does what tapping the level's pause button or its
// paused-state object would, whichever is shown, through the level controller's operations.

#include <memory>
#include <span>
#include <string_view>

#include "engine/Object.h"

namespace pw {

enum class PauseKeyResult {
    NoLevel,  // no level controller in the scene (the menu)
    Paused,
    Resumed,
    Ignored,  // a level, but neither shown (game over, a locked pause button)
    Count
};

PauseKeyResult PressPauseKey(std::span<const std::unique_ptr<GameObject>> roots);

// The level controller's operation a press with this result ran; "" when it ran none.
std::string_view PauseKeyOperation(PauseKeyResult result);

}  // namespace pw
