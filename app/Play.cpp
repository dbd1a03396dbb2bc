#include <iostream>

#include "app/Commands.h"

namespace pw {

int RunPlay(const PlayOptions&) {
    std::cerr << "partywalk: the desktop game is not built yet\n";
    return 1;
}

}  // namespace pw
