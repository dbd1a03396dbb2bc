/*
 * Requests the ad through the current manager, or only logs without one.
 */
#include "shell/GameOver.h"

#include "ads/AdEmpty.h"
#include "engine/Engine.h"

namespace pw {

void GameOver::OnEnable() {
    engine().log().Write("游戏结束");
    if (AdEmpty::Instance) AdEmpty::Instance->ADShowChaPing();
}

}  // namespace pw
