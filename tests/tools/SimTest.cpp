// The sim interpreter driven in-process, on small fixture scenes with test components.

#include <gtest/gtest.h>

#include <sstream>

#include "ads/AdEmpty.h"
#include "app/HeadlessBoot.h"
#include "tools/Sim.h"
#include "engine/Widgets.h"
#include "tests/lib/Watch.h"

namespace pw {
namespace {

// Stands in for the level controller: reference fields the sim's REFs name, a countdown and
// a walker its update moves, and operations that reach every kind of event.
class TestLevel : public Component {
public:
    // Prints as 40 until a frame runs; one frame of 0.02 s then leaves 39.98.
    float Timer = 40.0f;
    int belowDetermine = 1;
    bool playSwkMove = false;
    // A reload builds a new component with this flag false again, so one request does not turn
    // into a load on every frame.
    bool reloadInUpdate = false;  // updates ask for this scene again
    bool breakInUpdate = false;   // updates ask for a scene that fails to load
    // Holds a space and multi-byte text, so a value of more than one word gets tested: "expect
    // note hé" fails because the whole text has to match.
    std::string note = "hé 你好";
    GameObject* buttonPaused = nullptr;
    GameObject* imageSwk = nullptr;
    GameObject* buttonStop = nullptr;  // left empty by the scene
    TextLabel* jiLiTimeText = nullptr;
    AudioSource* openSound = nullptr;
    AudioSource* failSound = nullptr;
    // Starts at 0 in each newly loaded level, which is how the tests tell a new scene from the old
    // one.
    int updates = 0;
    float volume = 1.0f;

    // Movement goes by deltaTime: with dt 0.5 a frame adds 500 * 0.5 = 250 to x. playSwkMove needs
    // a set imageSwk, as the pointer is followed directly.
    void Update() override {
        ++updates;
        Timer -= engine().deltaTime();
        if (playSwkMove) imageSwk->localPosition.x += 500.0f * engine().deltaTime();
        if (reloadInUpdate) engine().LoadScene("level");
        if (breakInUpdate) engine().LoadScene("broken");
    }
    void Pause() { engine().SetTimeScale(0.0f); }
    void Resume() { engine().SetTimeScale(1.0f); }
    void PlayOpen() { openSound->Play(); }
    // Plays a source found by path, not through a field of this class. The long script expects no
    // play event for it, while PlayOpen's event is printed under the field name openSound.
    void PlayStray() {
        engine().FindPath("Canvas/Sounds/Stray")->GetComponent<AudioSource>()->Play();
    }
    void Say() { engine().log().Write("开始"); }
    void AskReward() { engine().host().Call("ADShowReward", "Reward"); }
    void Privacy() { engine().host().Call("Privacy"); }
    void Quit() { engine().Quit(); }
    void BackToMain() { engine().LoadScene("menu"); }
    void LoadBroken() { engine().LoadScene("broken"); }
    void DropSwk() { engine().Destroy(*imageSwk); }
};

// Gives the menu a way into the level without being a level controller, so a bare name such as
// Timer has nothing to resolve against there.
class TestMenu : public Component {
public:
    void Go() { engine().LoadScene("level"); }
};

// Keeps the first copy across loads and receives the host's messages, as the ad manager does.
class TestAdManager : public Component {
public:
    std::string lastMessage;
    int messages = 0;

    // A scene loaded again brings its own copy of this object. The new copy looks for another root
    // that has its name and is already kept, and if there is one it destroys itself before it
    // registers anything.
    void Awake() override {
        for (const auto& root : engine().roots())
            if (root.get() != &gameObject() && root->keptAcrossLoads() &&
                root->name() == gameObject().name()) {
                engine().Destroy(gameObject());
                return;
            }
        engine().DontDestroyOnLoad(gameObject());
        registered_ = true;
        // The handler captures this, so the registration must not outlive the component; OnDestroy
        // takes it out.
        engine().inbox().Register(std::string(kAdManagerObject), std::string(kRewardOperation),
                                  [this](std::string_view m) {
                                      lastMessage = m;
                                      ++messages;
                                  });
    }
    void OnDestroy() override {
        // Both copies share these two names. Without the flag, a duplicate that gave up in Awake
        // would unregister the names the surviving copy listens under.
        if (registered_) engine().inbox().Unregister(kAdManagerObject, kRewardOperation);
    }

private:
    bool registered_ = false;
};

// The string given to Add is the name scripts use, as in PLAY.Go or AdEmpty.messages. Fields and
// operations are listed one by one, so a new member needs its own entry here before a script can
// reach it.
void RegisterTestComponents(Registry& r) {
    RegisterEngineComponents(r);
    // platform has a getter and no setter: it can be printed, while setting it is refused with
    // "cannot be set".
    r.Add<TestLevel>({"Buttonevents1"})
        .PW_FIELD(TestLevel, Timer)
        .PW_FIELD(TestLevel, belowDetermine)
        .PW_FIELD(TestLevel, playSwkMove)
        .PW_FIELD(TestLevel, reloadInUpdate)
        .PW_FIELD(TestLevel, breakInUpdate)
        .PW_FIELD(TestLevel, note)
        .PW_FIELD(TestLevel, buttonPaused, kRequiredButton)
        .PW_FIELD(TestLevel, imageSwk)
        .PW_FIELD(TestLevel, buttonStop)
        .PW_FIELD(TestLevel, jiLiTimeText)
        .PW_FIELD(TestLevel, openSound)
        .PW_FIELD(TestLevel, failSound)
        .PW_FIELD(TestLevel, updates)
        .PW_OP(TestLevel, Pause)
        .PW_OP(TestLevel, Resume)
        .PW_OP(TestLevel, PlayOpen)
        .PW_OP(TestLevel, PlayStray)
        .PW_OP(TestLevel, Say)
        .PW_OP(TestLevel, AskReward)
        .PW_OP(TestLevel, Privacy)
        .PW_OP(TestLevel, Quit)
        .PW_OP(TestLevel, BackToMain)
        .PW_OP(TestLevel, LoadBroken)
        .PW_OP(TestLevel, DropSwk)
        .prop("platform", [](const Component&) -> Value { return std::string("VIVO"); })
        .prop(
            "volume",
            [](const Component& c) -> Value { return static_cast<const TestLevel&>(c).volume; },
            [](Component& c, const Value& v) {
                // Refuses a value of another type before std::get could throw on it, and leaves
                // volume as it was.
                if (!std::holds_alternative<float>(v)) return false;
                static_cast<TestLevel&>(c).volume = std::get<float>(v);
                return true;
            });
    r.Add<TestMenu>({"PLAY"}).PW_OP(TestMenu, Go);
    r.Add<TestAdManager>({"AdEmpty"})
        .PW_FIELD(TestAdManager, lastMessage)
        .PW_FIELD(TestAdManager, messages);
}

// Gives each test a headless engine on the fixture game and a launched Sim, with printed lines in
// out and messages in err. A test calls start() again when it needs another config or a clean
// state.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(SimConfig config) {
        // The old Sim refers to the engine inside boot, so it has to go before boot is replaced.
        sim.reset();
        std::string error;
        boot = BootHeadless({PW_FIXTURES_DIR "/sim/game", RegisterTestComponents}, &error);
        // A failed ASSERT returns from start() alone. The calling test goes on, with sim still
        // null if the boot failed.
        ASSERT_TRUE(boot) << error;
        // The streams outlive each Sim, and text left from an earlier case would spoil the next
        // comparison.
        out.str("");
        err.str("");
        sim = std::make_unique<Sim>(*boot->engine, out, err, config);
        ASSERT_EQ(sim->Launch(), SimStatus::Ok) << err.str();
    }

    SimStatus run(const std::string& script) {
        std::istringstream in(script);
        return sim->Run(in);
    }

    // Members are destroyed in reverse order, so sim goes first, while the streams and the engine
    // it was given still exist.
    std::unique_ptr<Boot> boot;
    std::ostringstream out, err;
    std::unique_ptr<Sim> sim;
};

// Later lines depend on the state earlier ones leave, so a command inserted in the middle can
// change results further down. Two host lines bring AdEmpty.messages to 2, set makes it 7 and the
// last host line gives 8.
TEST_F(SimTest, ScriptWithEveryCommandPrintsTheContractFormats) {
    // Some commands are here for what they do not print. Clicks on the hidden pause button,
    // /Canvas/Locked and /Canvas/Hidden/Inner give neither event nor error, and PlayOpen is silent
    // while /Canvas/Sounds is hidden. tap is the strict form, which fails on a locked or hidden
    // button.
    const char* script =
        "# comments and blank lines are skipped, indented or not\n"
        "   # like this one\n"
        "\n"
        "print scene sceneindex timescale\n"
        "trace on\n"
        "call PLAY.Go\n"
        "print scene sceneindex Timer belowDetermine playSwkMove note updates\n"
        "frame\n"
        "print Timer updates\n"
        "dt 0.5\n"
        "set playSwkMove true\n"
        "frame 2\n"
        "print imageSwk.x imageSwk.y imageSwk.z playSwkMove\n"
        "x imageSwk 12.5\n"
        "y imageSwk -3\n"
        "z imageSwk 2\n"
        "print imageSwk.x imageSwk.y imageSwk.z\n"
        "print jiLiTimeText.text buttonPaused.interactable buttonPaused.active\n"
        "hide buttonPaused\n"
        "print buttonPaused.active\n"
        "click buttonPaused\n"
        "print timescale\n"
        "show buttonPaused\n"
        "click buttonPaused\n"
        "click /Canvas/Locked\n"
        "click /Canvas/Hidden/Inner\n"
        "call Resume\n"
        "call PlayOpen\n"
        "call PlayStray\n"
        "hide /Canvas/Sounds\n"
        "call PlayOpen\n"
        "show /Canvas/Sounds\n"
        "call Say\n"
        "call AskReward\n"
        "call Privacy\n"
        "host Reward\n"
        "print AdEmpty.lastMessage AdEmpty.messages\n"
        "host\n"
        "print AdEmpty.messages\n"
        "print RewardDialog.active RewardDialog/Text_Dialog.text\n"
        "print LoopDialog/Button_No.interactable\n"
        "show RewardDialog\n"
        "print RewardDialog.active\n"
        "print Buttonevents1.platform volume\n"
        "set volume 0.75\n"
        "set Buttonevents1.belowDetermine 3\n"
        "set AdEmpty.messages 7\n"
        "print volume belowDetermine AdEmpty.messages\n"
        "expect note hé 你好\n"
        "expect RewardDialog.active true\n"
        "tap buttonPaused\n"
        "print buttonStop imageSwk jiLiTimeText openSound\n"
        "trace off\n"
        "call Pause\n"
        "trace on\n"
        "call Quit\n"
        "call BackToMain\n"
        "print scene sceneindex\n"
        "host Reward \n"
        "print AdEmpty.lastMessage AdEmpty.messages\n";
    EXPECT_EQ(run(script), SimStatus::Ok) << err.str();
    // A value follows its item name and one space, so an empty text leaves a line that ends in a
    // space, and "Reward " keeps its own. Two frames of 0.5 s move imageSwk by 2 * 250 = 500, from
    // -700 to -200.
    EXPECT_EQ(out.str(),
              "scene menu\n"
              "sceneindex 0\n"
              "timescale 1\n"
              "event load level\n"
              "scene level\n"
              "sceneindex 1\n"
              "Timer 40\n"
              "belowDetermine 1\n"
              "playSwkMove false\n"
              "note hé 你好\n"
              "updates 0\n"
              "Timer 39.98\n"
              "updates 1\n"
              "imageSwk.x -200\n"
              "imageSwk.y -170\n"
              "imageSwk.z 0\n"
              "playSwkMove true\n"
              "imageSwk.x 12.5\n"
              "imageSwk.y -3\n"
              "imageSwk.z 2\n"
              "jiLiTimeText.text 40秒\n"
              "buttonPaused.interactable true\n"
              "buttonPaused.active true\n"
              "buttonPaused.active false\n"
              "timescale 1\n"
              "event timescale 0\n"
              "event timescale 1\n"
              "event play openSound\n"
              "event log 开始\n"
              "event host ADShowReward Reward\n"
              "event host Privacy\n"
              "AdEmpty.lastMessage Reward\n"
              "AdEmpty.messages 1\n"
              "AdEmpty.messages 2\n"
              "RewardDialog.active false\n"
              "RewardDialog/Text_Dialog.text \n"
              "LoopDialog/Button_No.interactable true\n"
              "RewardDialog.active true\n"
              "Buttonevents1.platform VIVO\n"
              "volume 1\n"
              "volume 0.75\n"
              "belowDetermine 3\n"
              "AdEmpty.messages 7\n"
              "event timescale 0\n"
              "buttonStop none\n"
              "imageSwk Canvas/Swk\n"
              "jiLiTimeText Canvas/TimeText\n"
              "openSound Canvas/Sounds/Open\n"
              "event quit\n"
              "event load menu\n"
              "scene menu\n"
              "sceneindex 0\n"
              "AdEmpty.lastMessage Reward \n"
              "AdEmpty.messages 8\n");
    EXPECT_EQ(err.str(), "");
    // One frame at the default frame time and two after the dt line.
    EXPECT_EQ(sim->framesRun(), 3u);
}

TEST_F(SimTest, TraceFromLaunchShowsTheFirstLoad) {
    // SetUp has launched a Sim without trace. Trace has to be on before Launch to catch the first
    // load, so a new one is started.
    start({.trace = true});
    EXPECT_EQ(out.str(), "event load menu\n");
}

// A load asked for between frames completes at once; one asked for during a frame completes
// at its end. Either way the new scene's first update runs in the next frame.
TEST_F(SimTest, SceneLoadsCompleteBetweenFramesOrAtTheEndOfTheFrame) {
    // updates goes from 0 to 1 in the first level. The frame that asks for the reload ends with a
    // new level at 0, and the frame after it brings that one to 1.
    EXPECT_EQ(run("click /Menu/Start\nprint scene updates\nframe\nprint updates\n"
                  "set reloadInUpdate true\nframe\nprint scene updates reloadInUpdate\n"
                  "frame\nprint updates\n"),
              SimStatus::Ok)
        << err.str();
    EXPECT_EQ(out.str(),
              "scene level\nupdates 0\nupdates 1\n"
              "scene level\nupdates 0\nreloadInUpdate false\nupdates 1\n");
}

// One failing input: line goes to the sim as it stands and may hold several script lines, and says
// is a part of the expected message, not all of it.
struct ErrorCase {
    const char* line;
    const char* says;
};

TEST_F(SimTest, BadLinesStopTheScriptWithTheirLineNumber) {
    // No frame runs before these lines, so Timer is still 40 when "expect Timer 39" fails. 1e999
    // is beyond the range of float and double, and nan is a word many number parsers accept; both
    // must be refused.
    const ErrorCase cases[] = {
        {"frobnicate", "unknown command \"frobnicate\""},
        {"print", "at least one item"},
        {"print nosuch", "no field \"nosuch\""},
        {"print Ghost.field", "no component \"Ghost\""},
        {"print AdEmpty.nosuch", "no field \"nosuch\""},
        {"print /Canvas/Nope.x", "no object at \"/Canvas/Nope\""},
        {"print imageSwk/Child.active", "no object at \"imageSwk/Child\""},
        {"print buttonStop.active", "Buttonevents1.buttonStop does not point at a live object"},
        {"print Timer.text", "\"Timer\" is not a reference field"},
        {"print imageSwk.interactable", "carries no button"},
        {"print imageSwk.text", "carries no text label"},
        {"call Nope", "no operation \"Nope\""},
        {"call Ghost.Go", "no component \"Ghost\""},
        {"call", "call takes one operation"},
        {"click nosuch", "\"nosuch\" is not a reference field"},
        {"click imageSwk", "carries no button"},
        {"set Timer abc", "\"abc\" is not a number"},
        {"set Timer nan", "\"nan\" is not a number"},
        {"set belowDetermine 2.5", "\"2.5\" is not a whole number"},
        {"set playSwkMove 1", "\"1\" is not true or false"},
        {"set note text", "not a number or flag field"},
        {"set imageSwk 3", "not a number or flag field"},
        {"set Buttonevents1.platform MI", "cannot be set"},
        {"set volume 3 4", "set takes a field and a value"},
        {"host-escaped Reward\\", "host-escaped: a backslash must start \\xNN"},
        {"host-escaped Re\\x0", "host-escaped: a backslash must start \\xNN"},
        {"host-escaped Re\\n", "host-escaped: a backslash must start \\xNN"},
        {"host-escaped Re\\xg0", "host-escaped: a backslash must start \\xNN"},
        {"x imageSwk", "x takes a REF and a number"},
        {"y imageSwk far", "\"far\" is not a number"},
        {"show", "show takes one REF"},
        {"hide RewardDialog/Nope", "no object at \"RewardDialog/Nope\""},
        {"dt -1", "is not a number of seconds"},
        {"dt 1e999", "is not a number of seconds"},
        {"frame -2", "is not a count of frames"},
        {"frame 1.5", "is not a count of frames"},
        {"frame 1 2", "frame takes at most a count"},
        {"trace maybe", "trace takes on or off"},
        {"load", "load takes a scene name"},
        {"tap /Canvas/Locked", "\"/Canvas/Locked\" is not interactable"},
        {"tap /Canvas/Hidden/Inner", "is hidden, so no tap can reach it"},
        {"tap imageSwk", "tap: \"imageSwk\" carries no button"},
        {"expect Timer 39", "expect Timer: \"39\" was expected, \"40\" is what this build has"},
        {"expect note hé", "\"hé\" was expected, \"hé 你好\""},
        {"expect nosuch 1", "no field \"nosuch\""},
        {"expect", "expect takes an item and the value"},
        {"back now", "back takes no words, not 1 word"},
        {"away maybe", "away takes on or off"},
        {"away", "away takes on or off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A script error is final for a Sim, so each case needs a new one.
        start({});
        EXPECT_EQ(run(std::string("call PLAY.Go\n\n# then the bad line\n") + c.line +
                      "\nprint scene\n"),
                  SimStatus::ScriptError);
        EXPECT_NE(err.str().find("line 4: "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "") << "nothing after the bad line runs";
        // The error sticks: even a correct line fed afterwards is refused and prints nothing.
        EXPECT_EQ(sim->Feed("print scene"), SimStatus::ScriptError);
        EXPECT_EQ(out.str(), "");
    }
}

// A reference field may outlive what it points at: the sim refuses it instead of following it.
// The engine empties a reference whose object is destroyed; sim reads it as none.
TEST_F(SimTest, ReferenceToADestroyedObjectIsRefused) {
    // Printing the emptied reference itself is allowed and gives none; only going through it to x
    // is an error.
    EXPECT_EQ(run("call PLAY.Go\ncall DropSwk\nframe\nprint imageSwk\n"), SimStatus::Ok);
    EXPECT_EQ(out.str(), "imageSwk none\n");
    EXPECT_EQ(run("print imageSwk.x\n"), SimStatus::ScriptError);
    EXPECT_NE(err.str().find("line 5: print imageSwk.x: Buttonevents1.imageSwk does not point at "
                             "a live object"),
              std::string::npos)
        << err.str();
}

TEST_F(SimTest, NoLevelControllerIsAnError) {
    // Dialog REFs resolve without a level controller, but the bare name Timer needs one. Output of
    // the first line stays although the second fails.
    EXPECT_EQ(run("print RewardDialog.active LoopDialog/Button_No.active\nprint Timer\n"),
              SimStatus::ScriptError);
    EXPECT_EQ(out.str(), "RewardDialog.active false\nLoopDialog/Button_No.active true\n");
    EXPECT_NE(err.str().find("line 2: print Timer: the scene \"menu\" has no level controller"),
              std::string::npos)
        << err.str();
}

TEST_F(SimTest, SceneThatFailsToLoadEndsTheScriptWithLoadFailed) {
    // The load fails at different moments: in a load command, inside a called operation, and at
    // the end of a frame whose update asked for it. The last case must also name the frame.
    const ErrorCase cases[] = {
        {"load broken", "Canvas/Nowhere"},
        {"load nowhere", "nowhere"},
        {"call PLAY.Go\ncall LoadBroken", "Canvas/Nowhere"},
        {"call PLAY.Go\nset breakInUpdate true\nframe", "during frame 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        start({});
        // LoadFailed is kept apart from ScriptError, yet it ends the script in the same way: the
        // print that follows must not run.
        EXPECT_EQ(run(std::string(c.line) + "\nprint scene\n"), SimStatus::LoadFailed);
        EXPECT_EQ(ExitStatus(SimStatus::LoadFailed), 1);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(SimTest, FrameBoundStopsALongScript) {
    start({.maxFrames = 5, .maxFrameTime = 1.0f});
    EXPECT_EQ(run("frame 2\nframe 3\nframe\nprint scene\n"), SimStatus::ScriptError);
    EXPECT_EQ(sim->framesRun(), 5u);
    EXPECT_NE(err.str().find("line 3: frame: the script may run 5 frames in all"),
              std::string::npos)
        << err.str();
    start({.maxFrames = 5, .maxFrameTime = 1.0f});
    // A count of 2^64 - 1 is refused as a whole. framesRun stays 0, so the five frames that would
    // fit are not run first.
    EXPECT_EQ(run("frame 18446744073709551615\n"), SimStatus::ScriptError);
    EXPECT_EQ(sim->framesRun(), 0u);
    start({.maxFrames = 5, .maxFrameTime = 1.0f});
    // 1 equals maxFrameTime and is accepted, 1.5 is above it. The refused value leaves the frame
    // time at 1.
    EXPECT_EQ(run("dt 1\ndt 1.5\n"), SimStatus::ScriptError);
    EXPECT_EQ(sim->frameTime(), 1.0f);
}

TEST_F(SimTest, HostTextIsTheRestOfTheLineVerbatim) {
    // Only one space after the command is a separator, so "host  two  spaces" sends " two
    // spaces". A carriage return at the end of the line is dropped; to send one, write \x0d with
    // host-escaped. Escapes are read in a single pass: \x5cx0A\x0A gives a backslash, the plain
    // characters x0A and then a newline, since a backslash made by an escape does not start
    // another.
    const std::pair<const char*, const char*> cases[] = {
        {"host Reward", "Reward"},   {"host Reward ", "Reward "}, {"host", ""},
        {"host ", ""},               {"host  two  spaces", " two  spaces"},
        {"  host fail", "fail"},     {"host Rewardfail\r", "Rewardfail"},
        {"host a\\x0db", "a\\x0db"},  // only host-escaped reads escapes
        {"host-escaped Reward\\x0d", "Reward\r"}, {"host-escaped \\x5cx0A\\x0A", "\\x0A\n"},
        {"host-escaped ", ""},       {"host-escaped  Re ward ", " Re ward "},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        start({});
        EXPECT_EQ(run(std::string(line) + "\nprint AdEmpty.messages\n"), SimStatus::Ok);
        // Each line delivers exactly one message, even when its text is empty.
        EXPECT_EQ(out.str(), "AdEmpty.messages 1\n");
        // Read from the component and not through print, so trailing blanks and control characters
        // are compared exactly.
        EXPECT_EQ(boot->engine->FindPath("AdEmpty")->GetComponent<TestAdManager>()->lastMessage,
                  message);
    }
}

// The sim stops watching the engine when it goes; other observers go on.
TEST_F(SimTest, TheSimStopsWatchingWhenItGoes) {
    int scales = 0;
    sim.reset();
    test::Watch watch(*boot->engine);
    watch.onTimeScale = [&](float) { ++scales; };
    // This Sim is never launched: its trace lines come from watching the engine, which begins at
    // construction.
    sim = std::make_unique<Sim>(*boot->engine, out, err, SimConfig{.trace = true});
    boot->engine->SetTimeScale(0.0f);
    boot->engine->log().Write("seen");
    sim.reset();
    boot->engine->SetTimeScale(1.0f);
    boot->engine->log().Write("not seen");
    boot->engine->host().Call("Privacy");
    EXPECT_EQ(out.str(), "event timescale 0\nevent log seen\n");
    // The watch sees the change to 0 and the one to 1; the sim was there for the first only.
    EXPECT_EQ(scales, 2);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// The recorder writes REFs with the grammar sim reads them by: what it writes parses back to
// the object it named, and a path no word can hold is no REF.
TEST(SimRef, WhatTheRecorderWritesParsesBack) {
    // head is the dialog or field a REF starts from and rest is the path below it. A root REF has
    // an empty head and keeps its leading slash in rest.
    struct Case {
        std::string_view path;
        bool inKeptAdManager;
        std::string_view ref;
        SimRef::Base base;
        std::string_view head, rest;
    };
    // The short dialog form needs inKeptAdManager and a whole name. RewardDialogs merely begins
    // like a dialog name and stays a root path, and so does RewardDialog when the flag is false.
    for (const Case& c : {
             Case{"Canvas/Level1", false, "/Canvas/Level1", SimRef::Base::Root, "", "/Canvas/Level1"},
             Case{"AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes", true, "RewardDialog/Button_Yes",
                  SimRef::Base::Dialog, "RewardDialog", "Button_Yes"},
             Case{"AdEmpty/CustomCanvas/Panel/LoopDialog", true, "LoopDialog", SimRef::Base::Dialog,
                  "LoopDialog", ""},
             Case{"AdEmpty/CustomCanvas/Panel/RewardDialogs", true, "/AdEmpty/CustomCanvas/Panel/RewardDialogs",
                  SimRef::Base::Root, "", "/AdEmpty/CustomCanvas/Panel/RewardDialogs"},
             Case{"AdEmpty/CustomCanvas/Panel/RewardDialog", false, "/AdEmpty/CustomCanvas/Panel/RewardDialog",
                  SimRef::Base::Root, "", "/AdEmpty/CustomCanvas/Panel/RewardDialog"},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SimRefOf(c.path, c.inKeptAdManager), c.ref);
        const SimRef parsed = ParseSimRef(c.ref);
        EXPECT_EQ(parsed.base, c.base);
        EXPECT_EQ(parsed.head, c.head);
        EXPECT_EQ(parsed.rest, c.rest);
    }
    // The empty string is the answer for a path with a blank in it, as the blank would end the
    // word in a script line.
    for (std::string_view blank : {"a b", "a\tb", "a\nb", "a\rb"}) EXPECT_EQ(SimRefOf(blank, false), "") << blank;
    // No case above yields a field REF, so the parser is tested on one directly: with no leading
    // slash and no dialog name, the first part is taken as a field.
    const SimRef field = ParseSimRef("imageSwk/Child");
    EXPECT_EQ(field.base, SimRef::Base::Field);
    EXPECT_EQ(field.head, "imageSwk");
    EXPECT_EQ(field.rest, "Child");
}

}  // namespace
}  // namespace pw
