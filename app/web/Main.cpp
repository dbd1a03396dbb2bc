// The partywalk executable in a page: it only plays. Its arguments are the page's URL
// parameters (platform/web/pre.js); a bad one ends the start with the reason on stderr, which
// the page shows (platform/web/index.html).

#include <cstdio>

#include "app/Commands.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    pw::PlayOptions play;
    play.common.assets = PW_ASSETS_DIR;
    if (const std::string why = pw::ParsePlayArguments({argv + 1, argv + argc}, play); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;  // a usage error, as on the desktop
    }
    return pw::RunPlay(play);
}
