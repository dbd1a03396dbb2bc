/*
 * Each menu operation forwards to a single engine call, so the component keeps no state.
 */
#include "shell/PLAY.h"

#include "engine/Engine.h"

namespace pw {

void PLAY::play() { engine().LoadScene("youxi2"); }
void PLAY::play1() { engine().LoadScene("youxi1"); }
void PLAY::play2() { engine().LoadScene("youxi"); }
void PLAY::Over() { engine().LoadScene(kMenuSceneName); }
void PLAY::quit() { engine().Quit(); }

}  // namespace pw
