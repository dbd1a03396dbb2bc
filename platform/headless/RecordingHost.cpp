/*
 * Appends calls to a list in the order made and answers static field reads from a map, counting
 * reads that find nothing too.
 */
#include "platform/headless/RecordingHost.h"

namespace pw {

void RecordingHost::Call(std::string_view method) {
    // No argument is stored as nullopt, which compares unequal to an empty argument.
    calls.push_back({std::string(method), std::nullopt});
}

void RecordingHost::Call(std::string_view method, std::string_view arg) {
    calls.push_back({std::string(method), std::string(arg)});
}

std::optional<std::string> RecordingHost::ReadStaticText(std::string_view field) {
    ++staticReads;
    auto it = staticFields.find(field);
    if (it == staticFields.end()) return std::nullopt;
    return it->second;
}

}  // namespace pw
