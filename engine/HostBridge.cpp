/*
 * Messages wait in a locked queue until Deliver takes the whole batch and looks up a handler for
 * each. One mutex guards the handlers, the queue, its byte count and the watcher, but draining_ is
 * read outside it, so a handler must not call Deliver. A second mutex guards the inbox the hosts
 * post to, and is taken before the inbox's own.
 */
#include "engine/HostBridge.h"

#include <algorithm>

#include "engine/Utf16.h"

namespace pw {

void HostInbox::Register(std::string receiver, std::string op, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{std::move(receiver), std::move(op)}] = std::move(handler);
}

void HostInbox::Unregister(std::string_view receiver, std::string_view op) {
    std::lock_guard lock(mutex_);
    handlers_.erase({std::string(receiver), std::string(op)});
}

// A pair registered with an empty function counts as unregistered, as it does in DeliverNow.
bool HostInbox::registered(std::string_view receiver, std::string_view op) const {
    const auto it = handlers_.find(Key{std::string(receiver), std::string(op)});
    return it != handlers_.end() && it->second;
}

bool HostInbox::Post(std::string receiver, std::string op, std::string message) {
    std::lock_guard lock(mutex_);
    // Sizes are taken before the strings are moved. With 1,048,570 bytes waiting, a 6-byte message
    // just fits the limit of 1,048,576 and a 7-byte one is dropped.
    const std::size_t bytes = receiver.size() + op.size() + message.size();
    if (!registered(receiver, op) || queue_.size() >= kMaxQueued || queuedBytes_ + bytes > kMaxQueuedBytes)
        return false;
    queuedBytes_ += bytes;
    queue_.push_back({std::move(receiver), std::move(op), std::move(message)});
    if (watcher_) watcher_(queue_.back().receiver, queue_.back().op, queue_.back().message);
    return true;
}

void HostInbox::WatchPosts(PostWatcher watcher) {
    std::lock_guard lock(mutex_);
    watcher_ = std::move(watcher);
}

int HostInbox::Deliver() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        // Swap so both buffers keep their capacity and the host can post while we deliver.
        draining_.clear();
        std::swap(queue_, draining_);
        // The count covers queue_ alone, so what handlers post during delivery starts from zero
        // and waits for the next Deliver.
        queuedBytes_ = 0;
    }
    int delivered = 0;
    for (const Message& m : draining_)
        if (DeliverNow(m.receiver, m.op, m.message)) ++delivered;
    draining_.clear();
    return delivered;
}

bool HostInbox::DeliverNow(std::string_view receiver, std::string_view op, std::string_view message) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find(Key{std::string(receiver), std::string(op)});
        if (it == handlers_.end() || !it->second) return false;
        // A copy, called without the lock: the handler may unregister itself or post.
        handler = it->second;
    }
    handler(message);
    return true;
}

// [SECTION] The hosts' entries

namespace {

std::mutex targetMutex;
HostInbox* target = nullptr;  // under targetMutex

}  // namespace

ScopedHostMessageTarget::ScopedHostMessageTarget(HostInbox& inbox) {
    std::lock_guard lock(targetMutex);
    target = &inbox;
}

// Waits for a post in progress, which holds targetMutex throughout, so no host thread is still
// using the inbox afterwards. Scopes must not overlap: ending one leaves no target.
ScopedHostMessageTarget::~ScopedHostMessageTarget() {
    std::lock_guard lock(targetMutex);
    target = nullptr;
}

bool PostHostMessage(std::u16string_view receiver, std::u16string_view op, std::u16string_view message) {
    // A name too long to be registered is dropped unread; a message is cut to the limit.
    if (receiver.size() > kMaxNameUnits || op.size() > kMaxNameUnits) return false;
    message = message.substr(0, std::min(message.size(), kMaxMessageUnits));
    std::lock_guard lock(targetMutex);
    return target && target->Post(Utf16ToUtf8(receiver), Utf16ToUtf8(op), Utf16ToUtf8(message));
}

}  // namespace pw
