#pragma once
// The host bridge: how the game talks to the host activity (the Android activity that shows
// ads) and how the host's messages come back. Bridges: platform/android/JniHostBridge.h (JNI),
// platform/web/WebEntry.h (the page's, which offers each call to the page's script first),
// app/DesktopHost.h (the desktop's fake ad, also behind the page's), and
// platform/headless/RecordingHost.h (tests, sim).

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pw {

// Game to host. Calls are fire-and-forget: implementations swallow every failure.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void Call(std::string_view method) = 0;
    virtual void Call(std::string_view method, std::string_view arg) = 0;
    // A static text field of the host activity's class; nullopt when absent or on any failure.
    virtual std::optional<std::string> ReadStaticText(std::string_view field) = 0;
};

// Limits of the hosts' entries (PostHostMessage): receiver and operation names longer than
// this cannot be registered ones and are dropped unread; longer messages are cut to this many
// UTF-16 units, and no message the game acts on comes close.
inline constexpr std::size_t kMaxNameUnits = 256;
inline constexpr std::size_t kMaxMessageUnits = 4096;

// Host to game. The host may post from any thread; the engine delivers on its main thread
// before the next frame's updates. Only registered (receiver, operation) pairs are reachable:
// a message naming anything else is dropped as it is posted, so the host cannot call arbitrary
// operations nor fill the queue with what nobody takes. What waits for the next frame is
// bounded too: a post past kMaxQueued messages or kMaxQueuedBytes is dropped (a host answers
// an ad with one message; a page that posts in a loop must not grow the game's memory).
class HostInbox {
public:
    using Handler = std::function<void(std::string_view message)>;
    static constexpr std::size_t kMaxQueued = 256;
    static constexpr std::size_t kMaxQueuedBytes = 1u << 20;

    // Thread-safe, as all of these.
    void Register(std::string receiver, std::string op, Handler handler);
    void Unregister(std::string_view receiver, std::string_view op);
    // False when the message was dropped: no receiver takes it, or the queue is full.
    bool Post(std::string receiver, std::string op, std::string message);
    // Main thread: delivers everything posted so far, in order, to the receivers registered
    // then. Returns how many were delivered to a handler.
    int Deliver();
    // Main thread, between frames: deliver one message now (sim's `host` command).
    bool DeliverNow(std::string_view receiver, std::string_view op, std::string_view message);

    // Told of every message Post accepts, whoever posted it (the desktop's fake ad, the page's
    // entry, Android's), on the posting thread, under the inbox's lock: it must not call the
    // inbox. One watcher at a time; null for none. The session recorder's way in.
    using PostWatcher =
        std::function<void(std::string_view receiver, std::string_view op, std::string_view message)>;
    void WatchPosts(PostWatcher watcher);

private:
    struct Message {
        std::string receiver, op, message;
    };
    using Key = std::pair<std::string, std::string>;
    bool registered(std::string_view receiver, std::string_view op) const;  // mutex_ held
    mutable std::mutex mutex_;
    std::vector<Message> queue_;
    std::size_t queuedBytes_ = 0;
    std::vector<Message> draining_;
    std::map<Key, Handler, std::less<>> handlers_;
    PostWatcher watcher_;
};

// [SECTION] The hosts' entries
// Android's native entry (platform/android/NativeEntry.h) and the page's (platform/web/WebEntry.h)
// post what their host sends, from any thread, to the running engine's inbox through these.

// Points the hosts' messages at an engine's inbox for as long as it lives (declare it after the
// engine, so that it lets go first); without one they are dropped.
class ScopedHostMessageTarget {
public:
    explicit ScopedHostMessageTarget(HostInbox& inbox);
    ~ScopedHostMessageTarget();
    ScopedHostMessageTarget(const ScopedHostMessageTarget&) = delete;
    ScopedHostMessageTarget& operator=(const ScopedHostMessageTarget&) = delete;
};

// A host's message, UTF-16 as the host holds it, posted to the target's inbox within the
// limits above (an entry need not copy more of a name than kMaxNameUnits + 1 units, nor of a
// message than kMaxMessageUnits). False when it was dropped. Thread-safe.
bool PostHostMessage(std::u16string_view receiver, std::u16string_view op, std::u16string_view message);

}  // namespace pw
