// `--assets DIR` on every subcommand, given folders that are not an asset set: one line that
// names the folder and what is wrong with it, and exit status 1, before any window opens.

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // getpid

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/RunPartywalk.h"

namespace {

namespace fs = std::filesystem;

using pw::test::Outcome;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

class AssetsOption : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("partywalk_assets_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "plain");
        writeFile(root_ / "file", "not a folder");
        writeFile(root_ / "malformed/scenes/build.json", "{\"scenes\": [\"play\",");
        writeFile(root_ / "shape/scenes/build.json", "[\"play\"]");
        writeFile(root_ / "nameless/scenes/build.json", "{\"scenes\": [\"play\", \"\"]}");
        writeFile(root_ / "empty/scenes/build.json", "{\"scenes\": []}");
        writeFile(root_ / "noscene/scenes/build.json", "{\"scenes\": [\"play\"]}");
        fs::create_directories(root_ / "fifo/scenes");
        ASSERT_EQ(::mkfifo((root_ / "fifo/scenes/build.json").c_str(), 0600), 0);
        writeFile(root_ / "specialscenes/scenes/build.json", "{\"scenes\": [\"play\", \"level\"]}");
        fs::create_directories(root_ / "specialscenes/scenes/play.json");
        ASSERT_EQ(::mkfifo((root_ / "specialscenes/scenes/level.json").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The game without a display: a folder it refuses must be refused before the window. The
    // timeout turns a hang into a failure.
    Outcome partywalk(const std::string& args) {
        return pw::test::RunPartywalk(
            args, "", "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    }

    std::string dir(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(AssetsOption, FolderThatIsNoAssetSetGivesOneLineAndStatus1) {
    struct Case {
        const char* folder;
        const char* why;  // what the line says after the folder
    };
    const Case cases[] = {
        {"missing", "cannot read"},
        {"file", "cannot read"},
        {"plain", "cannot read"},
        {"fifo", "build.json: not a regular file but a FIFO"},  // used to block for ever
        {"malformed", "malformed JSON"},
        {"shape", "expected {\"scenes\": [NAME, ...]}"},
        {"nameless", "scene names must be non-empty strings"},
        {"empty", "the build lists no scene"},
    };
    const std::pair<const char*, const char*> commands[] = {
        {"sim", "partywalk sim: "}, {"check", "partywalk check: "}, {"", "partywalk: "}};
    for (const Case& c : cases)
        for (const auto& [command, prefix] : commands) {
            SCOPED_TRACE(std::string(command) + " --assets " + c.folder);
            const Outcome o = partywalk(std::string(command) + " --assets '" + dir(c.folder) + "'");
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.out, "");
            const auto errLines = lines(o.err);
            ASSERT_EQ(errLines.size(), 1u) << o.err;
            const std::string head = std::string(prefix) + "\"" + dir(c.folder) +
                                     "\" is not an asset folder: ";
            EXPECT_EQ(errLines[0].rfind(head, 0), 0u) << errLines[0];
            EXPECT_NE(errLines[0].find(c.why), std::string::npos) << errLines[0];
        }
}

// A build list whose scene file is missing: the tools name the file.
TEST_F(AssetsOption, MissingSceneFileIsNamed) {
    const Outcome sim = partywalk("sim --assets '" + dir("noscene") + "'");
    EXPECT_EQ(sim.status, 1);
    EXPECT_NE(sim.err.find("partywalk sim: scenes/play.json: cannot read"), std::string::npos)
        << sim.err;
    const Outcome check = partywalk("check --assets '" + dir("noscene") + "'");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "scenes/play.json: cannot read the file: No such file or directory\n");
}

// Scenes that are a directory and a FIFO: named with the reason, at once.
TEST_F(AssetsOption, SceneThatIsNoRegularFileIsNamed) {
    const Outcome check = partywalk("check --assets '" + dir("specialscenes") + "'");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "scenes/play.json: cannot read the file: not a regular file but a directory\n"
              "scenes/level.json: cannot read the file: not a regular file but a FIFO\n");
}

}  // namespace
