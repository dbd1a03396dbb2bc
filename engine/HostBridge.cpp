#include "engine/HostBridge.h"

namespace pw {

void HostInbox::Register(std::string receiver, std::string op, Handler handler) {
    handlers_[{std::move(receiver), std::move(op)}] = std::move(handler);
}

void HostInbox::Unregister(std::string_view receiver, std::string_view op) {
    handlers_.erase({std::string(receiver), std::string(op)});
}

void HostInbox::Post(std::string receiver, std::string op, std::string message) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(receiver), std::move(op), std::move(message)});
}

int HostInbox::Deliver() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        // Swap so both buffers keep their capacity and the host can post while we deliver.
        draining_.clear();
        std::swap(queue_, draining_);
    }
    int delivered = 0;
    for (const Message& m : draining_)
        if (DeliverNow(m.receiver, m.op, m.message)) ++delivered;
    draining_.clear();
    return delivered;
}

bool HostInbox::DeliverNow(std::string_view receiver, std::string_view op, std::string_view message) {
    auto it = handlers_.find(std::pair{std::string(receiver), std::string(op)});
    if (it == handlers_.end() || !it->second) return false;
    // A copy: the handler may unregister itself.
    Handler handler = it->second;
    handler(message);
    return true;
}

}  // namespace pw
