#pragma once
// Closes stderr for the life of the object. Some system libraries print their own complaints
// while SDL probes for a device (ALSA with no sound card, Wayland with no session); SDL reports
// the failure itself, so the player sees one clear message instead.

#include <fcntl.h>   // open
#include <unistd.h>  // dup, dup2, close

#include <cstdio>

namespace pw {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace pw
