// The page's report and the desktop's are a ConsoleReport: a failed load reaches stderr, the
// page's console (run under node with the web build's core tests too).

#include "app/Report.h"

#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessBoot.h"

namespace pw {
namespace {

TEST(ConsoleReport, AFailedLoadReachesStderr) {
    std::string error;
    auto boot = BootHeadless({PW_FIXTURES_DIR "/report", {}}, &error);
    ASSERT_TRUE(boot) << error;
    ConsoleReport page(false, true);
    ScopedObserver reporting(*boot->engine, page);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(boot->LoadFirstScene(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "scene menu loaded\n") << "the page's own line";
    testing::internal::CaptureStderr();
    boot->engine->RunBetweenFrames([&] { boot->engine->LoadScene("broken"); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("partywalk: scenes/broken.json: ", 0), 0u) << err;
    EXPECT_NE(err.find("NoSuchComponent"), std::string::npos) << err;
}

}  // namespace
}  // namespace pw
