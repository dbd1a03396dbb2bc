#pragma once
// The game booted for the headless tools and tests (sim, check, benchmarks): the host is the
// recording host (platform/headless/RecordingHost.h), kept by the boot.

#include <memory>
#include <optional>
#include <string>

#include "app/Boot.h"

namespace pw {

// `isTestAd`: the host's static field "isTestAd" (the command line's --is-test-ad); nullopt: none.
std::unique_ptr<Boot> BootHeadless(const BootOptions& options, std::string* error,
                                   std::optional<std::string> isTestAd = std::nullopt);

}  // namespace pw
