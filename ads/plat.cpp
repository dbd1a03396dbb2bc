#include "ads/plat.h"

#include "ads/AdEmpty.h"
#include "engine/Engine.h"

namespace pw {

void plat::Start() {
    thisGameObject = &gameObject();
    // Without an ad manager there is no flavour to show the object for.
    if (AdEmpty::Instance && AdEmpty::Instance->CurrentPlatform() == AdEmpty::platformName::OPPO)
        return;
    thisGameObject->SetActive(false);
    engine().log().Write("成功设置");
}

}  // namespace pw
