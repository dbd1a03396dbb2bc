// What the game reports on a phone reaches logcat: the engine's log lines and loaded scenes as
// information, a failed scene load as errors that name the file.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/RecordingHost.h"
#include "platform/android/Logcat.h"
#include "tests/ads/AdRig.h"

namespace pw::test {
namespace {

TEST(Logcat, TheEnginesLogAndFailedLoadsReachIt) {
    RecordingHost host;
    AdRig rig(host, {{"menu", kAdMenuScene}, {"broken", "{ not a scene"}});
    std::vector<std::pair<LogcatPriority, std::string>> lines;
    LogcatReport report([&](LogcatPriority p, const std::string& line) { lines.emplace_back(p, line); });
    ScopedObserver reporting(rig.engine(), report);

    rig.Load("menu");
    ASSERT_FALSE(rig.log.empty()) << "the ad manager logs as it wakes";
    std::vector<std::pair<LogcatPriority, std::string>> want;
    for (const std::string& line : rig.log) want.emplace_back(LogcatPriority::Info, line);
    want.emplace_back(LogcatPriority::Info, "scene menu loaded");
    EXPECT_EQ(lines, want);

    lines.clear();
    rig.engine().LoadScene("broken");
    rig.Frame();
    int errors = 0;
    for (const auto& [priority, line] : lines)
        if (priority == LogcatPriority::Error) {
            ++errors;
            EXPECT_NE(line.find("broken"), std::string::npos) << line;
        }
    EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace pw::test
