#pragma once
// `game`: a component with no behaviour, so that scenes can carry one by that name.
// (Its own file name differs from shell/Game.h only so the two never clash on a
// case-insensitive file system.)

#include "engine/Object.h"

namespace pw {

class game : public Component {
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace pw
