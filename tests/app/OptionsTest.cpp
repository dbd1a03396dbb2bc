// The game's options as the page reads them (app/Options.h: its URL parameters, without a
// command-line library; also run under node with the web build's core tests). The desktop
// reads the same rows with CLI11 and says the same (PartywalkExeTest).

#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

std::string Parse(const std::vector<const char*>& args, PlayOptions& options) {
    return ParsePlayArguments(args, options);
}

TEST(PlayArguments, TakeEachOptionInBothSpellings) {
    PlayOptions options;
    EXPECT_EQ(Parse({"--ad-result", "fail", "--is-test-ad=", "--verbose", "--record",
                     "/partywalk-session.sim", "--window=640x360", "--exit-after-frames", "7",
                     "--assets", "/assets", "--fullscreen", "--screenshot=/last.png"},
                    options),
              "");
    EXPECT_EQ(options.adResult, AdResult::Fail);
    EXPECT_EQ(options.common.isTestAd, std::string()) << "given, though empty";
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.record, "/partywalk-session.sim");
    EXPECT_EQ(options.windowWidth, 640);
    EXPECT_EQ(options.windowHeight, 360);
    EXPECT_EQ(options.exitAfterFrames, 7);
    EXPECT_EQ(options.common.assets, "/assets");
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.screenshot, "/last.png");

    PlayOptions none;
    EXPECT_EQ(Parse({"--ad-result=none"}, none), "");
    EXPECT_EQ(none.adResult, AdResult::None);
    EXPECT_FALSE(none.common.isTestAd) << "absent unless given";
    EXPECT_FALSE(none.verbose);
}

// What the page shows as the reason it could not start.
TEST(PlayArguments, SayWhatIsWrong) {
    const std::string bound = "--exit-after-frames: expected a whole number of frames from 0 to 1000000000";
    const std::pair<std::vector<const char*>, std::string> cases[] = {
        {{"--ad-result", "sometimes"}, "--ad-result: sometimes not in {reward,fail,none}"},
        {{"--ad-result="}, "--ad-result: 1 required RESULT missing"},
        {{"--ad-result", ""}, "--ad-result: 1 required RESULT missing"},
        {{"--record"}, "--record: 1 required FILE missing"},
        {{"--verbose=yes"}, "--verbose: takes no value"},
        {{"--window", "12"}, "--window: expected WIDTHxHEIGHT, as 1280x720"},
        {{"--window", "0x10"}, "--window: expected WIDTHxHEIGHT, as 1280x720"},
        {{"--exit-after-frames", "-1"}, bound},
        {{"--exit-after-frames", "2.5"}, bound},
        {{"--exit-after-frames", "1000000001"}, bound},
        {{"--verbose", "extra"}, "unknown option extra"},
        {{"--bogus=1"}, "unknown option --bogus=1"},
        {{"sim"}, "unknown option sim"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        PlayOptions options;
        EXPECT_EQ(Parse(args, options), message);
    }
}

}  // namespace
}  // namespace pw
