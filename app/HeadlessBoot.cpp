/*
 * Boots on a recording host whose test-ad field is set before Boot::Create takes the host over;
 * with nullopt no entry is added.
 */
#include "app/HeadlessBoot.h"

#include "ads/AdRequests.h"  // kTestAdField
#include "platform/headless/RecordingHost.h"

namespace pw {

std::unique_ptr<Boot> BootHeadless(const BootOptions& options, std::string* error,
                                   std::optional<std::string> isTestAd) {
    auto host = std::make_unique<RecordingHost>();
    if (isTestAd) host->staticFields[std::string(kTestAdField)] = *isTestAd;
    return Boot::Create(options, std::move(host), error);
}

}  // namespace pw
