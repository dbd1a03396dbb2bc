/*
 * Passes calls between game and page: a host call is logged, offered to the page's hook and
 * otherwise given to the simulated host, while the page's messages are posted to the game.
 */
#include "platform/web/WebEntry.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/HostBridge.h"

namespace pw {

void PageHost::Call(std::string_view method, std::string_view arg) {
    // Copies, because a view need not end in the NUL that printf and UTF8ToString stop at.
    const std::string m(method), a(arg);
    std::printf("host call %s %s\n", m.c_str(), a.c_str());
    const int taken = EM_ASM_INT(
        {
            const hook = window.partywalk && window.partywalk.hostCall;
            if (typeof hook !== 'function') return 0;
            try {
                // Strictly true: a promise from an async hook counts as 0, so the simulated host
                // gets the call too.
                return hook(UTF8ToString($0), UTF8ToString($1)) === true ? 1 : 0;
            } catch (e) {
                return 0;  // the page's failure is swallowed, as every host's is
            }
        },
        m.c_str(), a.c_str());
    if (!taken) simulated_->Call(method, arg);
}

}  // namespace pw

extern "C" {

EMSCRIPTEN_KEEPALIVE std::size_t pw_web_max_units(int which) {
    return which == 0 ? pw::kMaxNameUnits : pw::kMaxMessageUnits;
}

EMSCRIPTEN_KEEPALIVE void pw_web_send_message(const char16_t* receiver, int receiverUnits,
                                              const char16_t* op, int opUnits,
                                              const char16_t* message, int messageUnits) {
    using namespace pw;
    // A negative length would turn into a huge std::size_t below.
    if (receiverUnits < 0 || opUnits < 0 || messageUnits < 0) return;
    PostHostMessage({receiver, std::size_t(receiverUnits)}, {op, std::size_t(opUnits)},
                    {message, std::size_t(messageUnits)});
}

}
