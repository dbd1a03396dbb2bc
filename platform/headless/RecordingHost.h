#pragma once
// The headless host: records every call the game makes; static fields are set by the test (or
// by Boot from the command line).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HostBridge.h"

namespace pw {

class RecordingHost : public HostBridge {
public:
    struct CallRecord {
        std::string method;
        std::optional<std::string> arg;
        friend bool operator==(const CallRecord&, const CallRecord&) = default;
    };
    void Call(std::string_view method) override;
    void Call(std::string_view method, std::string_view arg) override;
    std::optional<std::string> ReadStaticText(std::string_view field) override;

    std::vector<CallRecord> calls;
    std::map<std::string, std::string, std::less<>> staticFields;
    int staticReads = 0;
};

}  // namespace pw
