#pragma once
// The menu component: loads the levels and ends the application. The operation names and the
// level scene names are crossed on purpose: play loads "youxi2", play2 loads "youxi".

#include "engine/Object.h"

namespace pw {

inline constexpr char kMenuSceneName[] = "play";

class PLAY : public Component {
public:
    void play();   // "youxi2"
    void play1();  // "youxi1"
    void play2();  // "youxi"
    void Over();   // the menu, "play"
    void quit();
};

}  // namespace pw
