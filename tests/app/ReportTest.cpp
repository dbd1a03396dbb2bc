// The page's report and the desktop's are a ConsoleReport: a failed load reaches stderr, on the
// page its console (run under node with the web build's core tests too).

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
    std::string err, out;
    const auto into = [](std::string& text) {
        return [&text](std::string_view line) { (text += line) += '\n'; };
    };
    ConsoleReport page(false, true, into(err), into(out));
    ScopedObserver reporting(*boot->engine, page);
    ASSERT_TRUE(boot->LoadFirstScene(nullptr));
    EXPECT_EQ(out, "scene menu loaded\n") << "the page's own line";
    boot->engine->RunBetweenFrames([&] { boot->engine->LoadScene("broken"); });
    EXPECT_EQ(err.rfind("partywalk: scenes/broken.json: ", 0), 0u) << err;
    EXPECT_NE(err.find("NoSuchComponent"), std::string::npos) << err;
}

}  // namespace
}  // namespace pw
