// Whole levels driven through `partywalk sim` scripts, from the menu, against the printed
// values and the sounds and scene loads traced on the way (tests/level/scripts/NAME.sim with
// its expected output NAME.out). Log lines and host calls are the ad manager's business and
// are left out of the comparison.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessBoot.h"
#include "tools/Sim.h"

namespace pw::test {
namespace {

const std::string kScripts = std::string(PW_FIXTURES_DIR) + "/../level/scripts/";

std::vector<std::string> Lines(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("event log", 0) != 0 && line.rfind("event host", 0) != 0)
            lines.push_back(line);
    return lines;
}

class LevelSimScript : public testing::TestWithParam<const char*> {};

TEST_P(LevelSimScript, PrintsWhatItShould) {
    const std::string name = GetParam();
    std::string error;
    auto boot = BootHeadless({PW_ASSETS_DIR, {}}, &error);
    ASSERT_TRUE(boot) << error;
    std::ostringstream out, err;
    Sim sim(*boot->engine, out, err, SimConfig{.trace = true});
    ASSERT_EQ(sim.Launch(), SimStatus::Ok) << err.str();
    std::ifstream script(kScripts + name + ".sim");
    ASSERT_TRUE(script) << name;
    ASSERT_EQ(sim.Run(script), SimStatus::Ok) << err.str();

    std::istringstream got(out.str());
    std::ifstream expected(kScripts + name + ".out");
    ASSERT_TRUE(expected) << name;
    EXPECT_EQ(Lines(got), Lines(expected));
}

INSTANTIATE_TEST_SUITE_P(Scripts, LevelSimScript, testing::Values("level_clear", "pause_resume"));

}  // namespace
}  // namespace pw::test
