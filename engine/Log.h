#pragma once
// The engine log. Lines written while it is switched off are not recorded.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    void Write(std::string_view line);
    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // Where recorded lines go (stderr in the game when verbose, a recorder in tests). Several
    // sinks may listen; none is fine.
    void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }

private:
    bool enabled_ = true;
    std::vector<Sink> sinks_;
};

}  // namespace pw
