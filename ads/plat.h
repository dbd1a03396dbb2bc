#pragma once
// Hides its object unless the build's store flavour is OPPO: scenes put it on OPPO-only objects.

#include "engine/Object.h"

namespace pw {

class plat : public Component {
public:
    void Start() override;

private:
    GameObject* thisGameObject = nullptr;  // its own object, stored before the first frame
};

}  // namespace pw
