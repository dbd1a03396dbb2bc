#pragma once
// `game`: a component with no behaviour, so that scenes can carry one by that name.

#include "engine/Object.h"

namespace pw {

class game : public Component {
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace pw
