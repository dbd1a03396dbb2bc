/*
 * Publishes the shell components under the type names that scenes use. Only PLAY also lists
 * operations, which can be found by name.
 */
#include "shell/RegisterShell.h"

#include "engine/Registry.h"
#include "shell/GameOver.h"
#include "shell/PLAY.h"
#include "shell/game.h"

namespace pw {

void RegisterShell(Registry& registry) {
    registry.Add<PLAY>({"PLAY"})
        .PW_OP(PLAY, play)
        .PW_OP(PLAY, play1)
        .PW_OP(PLAY, play2)
        .PW_OP(PLAY, Over)
        .PW_OP(PLAY, quit);
    registry.Add<game>({"game"});
    registry.Add<GameOver>({"GameOver"});
}

}  // namespace pw
