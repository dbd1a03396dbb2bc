#include "engine/Log.h"

namespace pw {

void Log::Write(std::string_view line) {
    if (!enabled_) return;
    // A sink added while writing hears the next line, not this one.
    const std::size_t n = sinks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Sink sink = sinks_[i];
        sink(line);
    }
}

}  // namespace pw
