#pragma once
// Host to game in a browser page: window.partywalk.sendMessage (platform/web/pre.js) lands in
// pw_web_send_message below, which posts the message as Android's native entry does
// (engine/HostBridge.h: PostHostMessage, with its limits and its ScopedHostMessageTarget). The
// inbox delivers it before the next frame's updates, and only to registered receivers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/HostBridge.h"

namespace pw {

// Game to host in a browser page. Each call is printed on the page's console ("host call
// METHOD ARG"); a page that wraps a real ad service sets window.partywalk.hostCall(method,
// arg), and a call it answers true is its own. Every other call, and every static field, goes
// to the simulated host behind.
class PageHost : public HostBridge {
public:
    explicit PageHost(HostBridge& simulated) : simulated_(&simulated) {}
    void Call(std::string_view method) override { Call(method, ""); }
    void Call(std::string_view method, std::string_view arg) override;
    std::optional<std::string> ReadStaticText(std::string_view field) override {
        return simulated_->ReadStaticText(field);
    }

private:
    HostBridge* simulated_;
};

}  // namespace pw

extern "C" {
// 0: the longest receiver or operation name, 1: the longest message, in UTF-16 units.
std::size_t pw_web_max_units(int which);
// UTF-16 texts with their lengths in units, as the page copied them.
void pw_web_send_message(const char16_t* receiver, int receiverUnits, const char16_t* op,
                         int opUnits, const char16_t* message, int messageUnits);
}
