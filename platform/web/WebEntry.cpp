#include "platform/web/WebEntry.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/HostBridge.h"
#include "platform/android/Utf16.h"

namespace pw {

namespace {

HostInbox* target = nullptr;  // the page has one thread: no lock

}  // namespace

void PageHost::Call(std::string_view method, std::string_view arg) {
    const std::string m(method), a(arg);
    std::printf("host call %s %s\n", m.c_str(), a.c_str());
    const int taken = EM_ASM_INT(
        {
            const hook = window.partywalk && window.partywalk.hostCall;
            if (typeof hook !== 'function') return 0;
            try {
                return hook(UTF8ToString($0), UTF8ToString($1)) === true ? 1 : 0;
            } catch (e) {
                return 0;  // the page's failure is swallowed, as every host's is
            }
        },
        m.c_str(), a.c_str());
    if (!taken) simulated_->Call(method, arg);
}

ScopedWebMessageTarget::ScopedWebMessageTarget(HostInbox& inbox) { target = &inbox; }
ScopedWebMessageTarget::~ScopedWebMessageTarget() { target = nullptr; }

}  // namespace pw

extern "C" {

EMSCRIPTEN_KEEPALIVE std::size_t pw_web_max_units(int which) {
    return which == 0 ? pw::kMaxNameUnits : pw::kMaxMessageUnits;
}

EMSCRIPTEN_KEEPALIVE void pw_web_send_message(const char16_t* receiver, int receiverUnits,
                                              const char16_t* op, int opUnits,
                                              const char16_t* message, int messageUnits) {
    using namespace pw;
    if (!target || receiverUnits < 0 || opUnits < 0 || messageUnits < 0) return;
    // A name too long to be registered is dropped unread; a message is cut to the limit.
    if (std::size_t(receiverUnits) > kMaxNameUnits || std::size_t(opUnits) > kMaxNameUnits) return;
    const std::size_t kept = std::min<std::size_t>(std::size_t(messageUnits), kMaxMessageUnits);
    target->Post(Utf16ToUtf8({receiver, std::size_t(receiverUnits)}),
                 Utf16ToUtf8({op, std::size_t(opUnits)}), Utf16ToUtf8({message, kept}));
}

}
