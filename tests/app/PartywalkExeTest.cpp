// The partywalk executable's command line and exit statuses, run as a process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/app/RunPartywalk.h"

namespace {

using pw::test::Outcome;

Outcome partywalk(const std::string& args, const std::string& input = "") {
    return pw::test::RunPartywalk(args, input);
}

const std::string kPlain = "--assets '" PW_FIXTURES_DIR "/sim/plain'";
const std::string kBroken = "--assets '" PW_FIXTURES_DIR "/sim/broken'";

TEST(PartywalkSim, ReadsStandardInputWithoutAScript) {
    auto o = partywalk("sim --trace " + kPlain,
                       "print scene sceneindex /Title.text /Panel.active /Panel/Ok.x\n"
                       "show /Panel\nclick /Panel/Ok\nload second\nprint scene /Title.text\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "event load first\nscene first\nsceneindex 0\n/Title.text 第一\n"
              "/Panel.active false\n/Panel/Ok.x 12.5\nevent load second\nscene second\n"
              "/Title.text second\n");
    EXPECT_EQ(o.err, "");
}

TEST(PartywalkSim, BadLineExitsWithStatus2AndItsNumber) {
    std::string script = pw::test::WriteTemp("bad.sim", "print scene\n\nbogus 1\nprint scene\n");
    auto o = partywalk("sim " + kPlain + " '" + script + "'");
    std::remove(script.c_str());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "scene first\n");
    EXPECT_EQ(o.err, "partywalk sim: line 3: unknown command \"bogus\"\n");
}

TEST(PartywalkSim, SceneThatFailsToLoadExitsWithStatus1) {
    auto o = partywalk("sim " + kBroken, "load bad\nprint scene\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("line 1: scene \"bad\" failed to load"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("scenes/bad.json"), std::string::npos) << o.err;
}

// --is-test-ad reaches the ad manager through the simulated host's static field.
TEST(PartywalkSim, GameAssetsByDefaultAndTheTestAdFlag) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "false"}, {"--is-test-ad true", "true"}};
    for (const auto& [option, flag] : cases) {
        SCOPED_TRACE(option);
        auto o = partywalk(std::string("sim ") + option,
                           "print scene sceneindex AdEmpty.isCallTestAD\n");
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, std::string("scene play\nsceneindex 0\nAdEmpty.isCallTestAD ") + flag +
                             "\n");
    }
}

TEST(PartywalkCheck, ReportsEveryProblemOfABrokenScene) {
    auto o = partywalk("check " + kBroken);
    EXPECT_EQ(o.status, 1);
    std::istringstream lines(o.out);
    std::vector<std::string> problems;
    for (std::string line; std::getline(lines, line);) problems.push_back(line);
    auto reported = [&](std::initializer_list<const char*> parts) {
        for (const auto& p : problems) {
            bool all = true;
            for (const char* part : parts) all = all && p.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    };
    EXPECT_TRUE(reported({"scenes/bad.json: Canvas/Sign", "Signpost"})) << o.out;
    EXPECT_TRUE(reported({"scenes/bad.json: Canvas/Go", "clickable"})) << o.out;
    EXPECT_TRUE(reported({"scenes/bad.json: Canvas/Back", "Canvas/Missing"})) << o.out;
    for (const auto& p : problems) EXPECT_EQ(p.rfind("scenes/bad.json: ", 0), 0u) << p;
}

// Each picture or sound that will not load is named by scene, object and field, with why (the
// decoders' own words for what they cannot decode), by the game's own rules for pictures and
// sounds.
TEST(PartywalkCheck, NamesEveryAssetThatDoesNotLoad) {
    auto o = partywalk("check --assets '" PW_FIXTURES_DIR "/check'");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> expected{
        "scenes/menu.json: Canvas/Typo: sprite: cannot load art/fnie.svg: No such file or directory",
        "scenes/menu.json: Canvas/Junk: sprite: cannot load art/junk.png: not an SVG or PNG picture",
        "scenes/menu.json: Canvas/Folder: sprite: cannot load art/folder.svg: not a regular file but a directory",
        // Its dashes would keep the rasteriser busy for ever: given up as the game gives it up.
        "scenes/menu.json: Canvas/Endless: sprite: cannot load art/endless.svg: rasterising took longer than 3 s; given up",
        "scenes/menu.json: Canvas/Music: AudioSource.clip: cannot load sounds/junk.ogg: ",
        "scenes/level.json: Fail: AudioSource.clip: cannot load sounds/none.ogg: No such file or directory"};
    std::istringstream lines(o.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), expected.size()) << o.out;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].substr(0, expected[i].size()), expected[i]);
        EXPECT_GT(got[i].size(), got[i].rfind(": ") + 2) << "no reason: " << got[i];
    }
}

TEST(PartywalkCheck, TheGamesOwnAssetsPass) {
    auto o = partywalk("check");
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_THAT(o.out, ::testing::EndsWith(" scenes ok\n"));
}

// Art edited without `partywalk previews` would start coarse on every new player's first start.
TEST(PartywalkPreviews, TheGamesOwnArtHasCurrentPreviews) {
    auto o = partywalk("previews --check");
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_THAT(o.out, ::testing::MatchesRegex("[0-9]+ previews current\n"));
}

// A hostile tree: the tool says what is wrong, changes nothing and fails.
TEST(PartywalkPreviews, ALinkedPreviewsFolderIsRefused) {
    const std::string dir = ::testing::TempDir() + "pw_previews_link_" + std::to_string(::getpid());
    const std::string setup = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/assets/art' '" + dir +
                              "/elsewhere' && echo keep >'" + dir + "/elsewhere/a-0123456789abcdef.png' && ln -s '" +
                              dir + "/elsewhere' '" + dir + "/assets/previews'";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    for (const char* args : {"previews", "previews --check"}) {
        SCOPED_TRACE(args);
        auto o = partywalk(std::string(args) + " --assets '" + dir + "/assets'");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "partywalk previews: " + dir + "/assets/previews is a link; previews are written only "
                         "into a real folder inside the asset folder; nothing was changed\n");
    }
    EXPECT_EQ(pw::test::ReadAll(dir + "/elsewhere/a-0123456789abcdef.png"), "keep\n");
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The icon tool names what it cannot use and writes nothing then.
TEST(PartywalkIcon, RefusesAColourOrPictureItCannotUse) {
    const std::string png = ::testing::TempDir() + "partywalk_icon_refused.png";
    const std::string picture = PW_ASSETS_DIR "/art/ui/round.svg";
    const std::string wide = PW_ASSETS_DIR "/art/ui/button.svg";
    const std::pair<std::string, std::string> cases[] = {
        {"'" + picture + "' '" + png + "' --size 8 --background red",
         "partywalk icon: --background is #RRGGBB or \"picture\", not 'red'\n"},
        {"/no/such.svg '" + png + "' --size 8", "partywalk icon: /no/such.svg: "},
        {"'" + wide + "' '" + png + "' --size 8", "partywalk icon: " + wide + ": the picture is 420x120, not square\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        auto o = partywalk("icon " + args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.substr(0, message.size()), message);
        EXPECT_FALSE(std::ifstream(png).good());
    }
}

// Forty 180-byte pictures shown at 8192 x 8192 canvas units: each within its own bound (64 MiB),
// 2.5 GiB together. `check` warns (the game holds the budget by drawing them smaller) and passes.
TEST(PartywalkCheck, WarnsAboutAScenesPicturesPastTheBudget) {
    const std::string dir = ::testing::TempDir() + "pw_check_budget_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/scenes' '" + dir + "/art'").c_str()), 0);
    std::ofstream(dir + "/scenes/build.json") << R"({ "scenes": ["big", "small"] })";
    std::string objects;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i);
        std::ofstream(dir + "/art/" + name + ".svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)";
        objects += std::string(i ? ", " : "") + R"({ "name": ")" + name + R"(", "sprite": "art/)" + name +
                   R"(.svg", "size": [8192, 8192] })";
    }
    std::ofstream(dir + "/scenes/big.json") << R"({ "objects": [ )" + objects + " ] }";
    std::ofstream(dir + "/scenes/small.json")
        << R"({ "objects": [ { "name": "p", "sprite": "art/p0.svg", "size": [1920, 1080] } ] })";
    auto o = partywalk("check --assets '" + dir + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "scenes/big.json: warning: its pictures take 2.5 GiB decoded, shown at one pixel a canvas unit, more than "
              "the 256 MiB the game gives the pictures on screen; past that it draws them smaller\n2 scenes ok\n");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(PartywalkCheck, CleanBuildPrintsASummary) {
    auto o = partywalk("check " + kPlain);
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(o.out, "2 scenes ok\n");
}

TEST(PartywalkCommandLine, FolderThatIsNotAnAssetSetExitsWithStatus1) {
    for (const char* command : {"sim", "check"}) {
        SCOPED_TRACE(command);
        auto o = partywalk(std::string(command) + " --assets '" PW_FIXTURES_DIR "/sim'");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("is not an asset folder"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
    }
}

TEST(PartywalkCommandLine, UsageErrorsExitWithStatus2) {
    for (const char* args : {"sim --bogus", "check extra", "check previews", "--window 12", "--ad-result maybe",
                             "--fullscreen sim", "sim /no/such/script", "icon a.svg b.png",
                             "icon a.svg b.png --size 8 --pad 0.5", "icon a.svg b.png --size 8 --corner 0.6"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(partywalk(args).status, 2);
    }
}

// Each says what is wrong in words, not in a 309-digit bound or another option's terms.
TEST(PartywalkCommandLine, UsageErrorsSayWhatIsWrong) {
    const std::string bound = "--exit-after-frames: expected a whole number of frames from 0 to 1000000000";
    const std::pair<std::string, std::string> cases[] = {
        {"--exit-after-frames -1", bound},
        {"--exit-after-frames 1e20", bound},
        {"--exit-after-frames 99999999999999999999", bound},
        {"--exit-after-frames 2.5", bound},
        {"sim --window 10x10", "partywalk: --window is an option of the game, not of sim"},
        {"check --exit-after-frames 3", "partywalk: --exit-after-frames is an option of the game, not of check"},
        {"icon a.svg b.png --size 8 --fullscreen", "partywalk: --fullscreen is an option of the game, not of icon"},
        {"sim /no/such/script", "partywalk sim: cannot read the script \"/no/such/script\": No such file or directory"},
        {"sim '" PW_FIXTURES_DIR "'", "partywalk sim: cannot read the script \"" PW_FIXTURES_DIR "\": it is a directory"},
        // A read error is no end of the script; an endless line is no line.
        {"sim /proc/self/mem", "partywalk sim: cannot read the script: Input/output error"},
        {"sim /dev/zero", "partywalk sim: line 1: the line is longer than 65536 bytes"},
        {"sim --max-frames 0", "--max-frames: Value 0 not in range 1 to 1000000000000"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        auto o = partywalk(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), message);
    }
    // The ends of the range are frame counts (0: until the player quits): the game goes on to
    // open its window, which fails here for want of a display.
    for (const char* args : {"--exit-after-frames 0", "--exit-after-frames 1000000000"}) {
        SCOPED_TRACE(args);
        auto o = pw::test::RunPartywalk(args, "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.rfind("partywalk: cannot open a window: ", 0), 0u) << o.err;
    }
}

// The page reads the game's options without CLI11 (app/Options.h); a bad or missing value is
// the same mistake, said the same way, on both. (The page gives ?ad-result= as an empty value.)
TEST(PartywalkCommandLine, ABadValueIsSaidAsThePageSaysIt) {
    const std::vector<const char*> cases[] = {
        {"--ad-result", "sometimes"}, {"--window", "12"}, {"--exit-after-frames", "2.5"},
        {"--ad-result", ""},          {"--window", ""},   {"--record"}};
    for (const auto& args : cases) {
        std::string line;
        for (const char* arg : args) line += std::string(line.empty() ? "'" : " '") + arg + "'";
        SCOPED_TRACE(line);
        auto o = partywalk(line);
        pw::PlayOptions options;
        const std::string page = pw::ParsePlayArguments(args, options);
        EXPECT_EQ(o.status, 2);
        EXPECT_FALSE(page.empty());
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), page);
    }
}

// A script may run so many frames in all: 10 million unless the command line says otherwise.
TEST(PartywalkSim, FramesAreBounded) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "frame 18446744073709551615\n"},
        {"--max-frames 3 ", "frame 2\nframe 2\n"},
    };
    const std::string said[] = {
        "partywalk sim: line 1: frame: the script may run 10000000 frames in all, and 0 have run\n",
        "partywalk sim: line 2: frame: the script may run 3 frames in all, and 2 have run\n",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        auto o = partywalk("sim " + cases[i].first + kPlain, cases[i].second);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, said[i]);
    }
    EXPECT_EQ(partywalk("sim --max-frames 4 " + kPlain, "frame 2\nframe 2\n").status, 0);
}

// A start that fails (here: no display) leaves an existing recording as it was, and no
// temporary file beside it: the file is replaced only once there is a session to put in it.
TEST(PartywalkRecord, AFailedStartKeepsTheOldRecording) {
    const std::string dir = ::testing::TempDir() + "pw_record_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string file = dir + "/session.sim";
    std::ofstream(file) << "frame 3\nexpect scene play\n";
    auto o = pw::test::RunPartywalk("--record '" + file + "'", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot open a window"), std::string::npos) << o.err;
    EXPECT_EQ(pw::test::ReadAll(file), "frame 3\nexpect scene play\n");
    EXPECT_EQ(std::system(("test \"$(ls -A '" + dir + "')\" = session.sim").c_str()), 0) << "a temporary file left";
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A result that never reached its reader is a failure, said on stderr.
TEST(PartywalkCommandLine, LostOutputExitsWithStatus1) {
    const std::pair<const char*, const char*> outputs[] = {
        {">/dev/full", "No space left on device"}, {">&-", "standard output is closed"}};
    const std::pair<std::string, std::string> commands[] = {
        {"check " + kPlain, ""}, {"sim " + kPlain, "print scene\n"}, {"sim --trace " + kPlain, ""},
        {"previews --check", ""}, {"--help", ""}};
    for (const auto& [redirect, why] : outputs)
        for (const auto& [args, script] : commands) {
            SCOPED_TRACE(args + " " + redirect);
            auto o = pw::test::RunPartywalk(args, script, "", redirect);
            EXPECT_EQ(o.status, 1);
            const std::string command = args[0] == '-' ? "" : " " + args.substr(0, args.find(' '));
            EXPECT_EQ(o.err, "partywalk" + command + ": cannot write the output: " + why + "\n");
        }
}

// Script words come back in messages with their control bytes spelled out.
TEST(PartywalkSim, MessagesShowControlBytesEscaped) {
    auto o = partywalk("sim " + kPlain, std::string("load a\0b\x1b[2J\n", 13));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.find('\0'), std::string::npos);
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
    EXPECT_NE(o.err.find("scene \"a\\x00b\\x1b[2J\" failed to load"), std::string::npos) << o.err;
}

}  // namespace
