// Sessions recorded by `partywalk --record` replay headless to the state they were recorded in.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <algorithm>  // std::count

#include "ads/AdEmpty.h"  // kAdManagerObject, kRewardOperation
#include "app/HeadlessBoot.h"
#include "app/Commands.h"
#include "tools/Record.h"
#include "tools/Sim.h"
#include "tests/app/RunPartywalk.h"  // ReadAll
#include "engine/Canvas.h"
#include "engine/Draw.h"
#include "engine/Widgets.h"

namespace pw {
namespace {

using test::ReadAll;

// The recorder's lines into `script`, each with its end, as a file gets them.
SessionRecorder::LineOut Into(std::string& script) {
    return [&script](std::string_view line) { (script += line) += '\n'; };
}

std::string Scratch(const std::string& name) {
    return ::testing::TempDir() + "pw_record_" + std::to_string(::getpid()) + "_" + name;
}

void Walk(const GameObject& o, const std::function<void(const GameObject&)>& visit) {
    if (o.destroyed()) return;
    visit(o);
    for (const auto& c : o.children()) Walk(*c, visit);
}

// What a replay must reproduce: the scene, the time scale, every field of the level controller
// and every object's active flag and position, keyed by what they are.
std::map<std::string, std::string> Snapshot(Engine& engine) {
    std::map<std::string, std::string> state;
    SimReader reader(engine);
    state["scene"] = engine.activeSceneName();
    state["timescale"] = *reader.Read("timescale");
    if (const Component* level = FindLevelController(engine))
        for (const auto& f : level->type().fields)
            state["field " + std::string(f.name)] = reader.Read(f.name).value_or("?");
    for (const auto& root : engine.roots())
        Walk(*root, [&](const GameObject& o) {
            const Vec3 p = o.localPosition;
            state["object " + o.path()] = std::string(o.activeSelf() ? "shown" : "hidden") +
                                          " at " + std::to_string(p.x) + "," +
                                          std::to_string(p.y);
        });
    return state;
}

void ExpectSameState(const std::map<std::string, std::string>& recorded,
                     const std::map<std::string, std::string>& replayed) {
    EXPECT_EQ(recorded.size(), replayed.size());
    for (const auto& [key, value] : recorded) {
        auto it = replayed.find(key);
        if (it == replayed.end()) ADD_FAILURE() << key << " is missing from the replay";
        else EXPECT_EQ(it->second, value) << key;
    }
}

struct Replay {
    SimStatus status;
    std::string err;
    std::map<std::string, std::string> state;
};

Replay ReplayScript(const std::string& assets, const std::string& script) {
    std::string error;
    auto boot = BootHeadless({assets, {}}, &error);
    if (!boot) return {SimStatus::LoadFailed, error, {}};
    std::ostringstream out, err;
    Replay replay{SimStatus::Ok, "", {}};
    {
        Sim sim(*boot->engine, out, err);
        replay.status = sim.Launch();
        std::istringstream in(script);
        if (replay.status == SimStatus::Ok) replay.status = sim.Run(in);
    }
    replay.err = err.str();
    replay.state = Snapshot(*boot->engine);
    return replay;
}

// A player's input, pushed into the game's event queue as SDL would deliver it.
void PushTap(Engine& engine, std::string_view path) {
    const GameObject* object = engine.FindPath(path);
    ASSERT_TRUE(object) << path;
    const Vec3 world = object->worldPosition();
    const CanvasRect rect = VisualRect(object->visual, {world.x, world.y});
    const Letterbox box(1280, 720, 1280, 720);
    const Vec2 at = box.CanvasToWindow({rect.left + rect.width / 2, rect.bottom + rect.height / 2});
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
    }
}

void PushEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
}

// Another window in front (false) and the game's in front again.
void PushFocus(bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

// The real game loop (RunPlay, SdlGame) on SDL's dummy video and audio drivers: taps and keys
// go through the game's own event handling, frame times are the loop's real ones.
TEST(RecordTest, SessionPlayedInTheGameLoopReplaysToTheSameState) {
    const std::string file = Scratch("session.sim");
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("XDG_CACHE_HOME", Scratch("cache").c_str(), 1);

    // Turn of the loop at which each input is pushed; the last ends the session.
    const std::vector<std::pair<int, std::function<void(Engine&)>>> inputs{
        {3, [](Engine& e) { PushTap(e, "Canvas/Level1"); }},
        {8, [](Engine& e) { PushTap(e, "Canvas/Bar/Swk"); }},
        {50, [](Engine& e) { PushTap(e, "Canvas/Pause"); }},
        {56, [](Engine&) { PushEscape(); }},  // resumes
        {70, [](Engine&) { PushEscape(); }},  // pauses
        {74, [](Engine& e) { PushTap(e, "Canvas/Paused/Resume"); }},
        {80, [](Engine&) { PushFocus(false); }},  // pauses
        {84, [](Engine&) { PushFocus(true); }},
        {88, [](Engine& e) { PushTap(e, "Canvas/Paused/Resume"); }},
        {120, {}},
    };
    std::size_t next = 0;
    int turn = 0;
    std::map<std::string, std::string> recorded;
    PlayProbe probe;
    probe.beforeEvents = [&](Engine& engine) {
        ++turn;
        while (next < inputs.size() && inputs[next].first == turn) {
            if (!inputs[next].second) return false;
            inputs[next++].second(engine);
        }
        return true;
    };
    probe.atEnd = [&](Engine& engine) { recorded = Snapshot(engine); };

    PlayOptions options;
    options.common.assets = PW_ASSETS_DIR;
    options.record = file;
    ASSERT_EQ(RunPlay(options, &probe), 0);
    ::unsetenv("SDL_RENDER_DRIVER");

    const std::string script = ReadAll(file);
    // Every input reached the game and the recording.
    EXPECT_NE(script.find("tap /Canvas/Level1\n"), std::string::npos) << script;
    EXPECT_NE(script.find("tap /Canvas/Bar/Swk\n"), std::string::npos) << script;
    const auto firstBack = script.find("back\n");
    EXPECT_NE(firstBack, std::string::npos) << script;
    EXPECT_NE(script.find("back\n", firstBack + 1), std::string::npos) << script;
    EXPECT_NE(script.find("tap /Canvas/Paused/Resume\n"), std::string::npos) << script;
    EXPECT_NE(script.find("away on\n"), std::string::npos) << script;
    EXPECT_NE(script.find("away off\n", script.find("away on\n")), std::string::npos) << script;
    EXPECT_NE(script.find("expect Timer "), std::string::npos) << script;
    EXPECT_EQ(recorded.at("field playSwkMove"), "true");

    Replay replay = ReplayScript(PW_ASSETS_DIR, script);
    EXPECT_EQ(replay.status, SimStatus::Ok) << replay.err;
    ExpectSameState(recorded, replay.state);
}

// The same calls SdlGame and the desktop host make, without a window: frames of changing
// length, taps through HitTest's buttons, the host's reward message. Deterministic, so the
// recording can be replayed on scenes edited after it was made.
class HeadlessSession {
public:
    explicit HeadlessSession(const std::string& assets) {
        std::string error;
        boot = BootHeadless({assets, {}}, &error);
        EXPECT_TRUE(boot) << error;
        recorder = std::make_unique<SessionRecorder>(*boot->engine, Into(script));
        EXPECT_TRUE(boot->LoadFirstScene(nullptr));
    }
    Engine& engine() { return *boot->engine; }
    void frames(int count, float measured) {
        for (int i = 0; i < count; ++i) engine().Frame(recorder->FrameStarting(measured));
    }
    void tap(std::string_view path) {
        GameObject* object = engine().FindPath(path);
        ASSERT_TRUE(object) << path;
        recorder->Tapping(*object);
        Button* button = object->GetComponent<Button>();
        ASSERT_TRUE(button && button->interactable && object->activeInHierarchy()) << path;
        engine().RunBetweenFrames([button] { button->Click(); });
    }
    // As the page's entry posts it: the recorder hears it from the inbox.
    void host(const std::string& message) {
        engine().inbox().Post(std::string(kAdManagerObject), std::string(kRewardOperation),
                              message);
    }
    std::string finish() {
        recorder->Finish();
        return script;
    }

    std::unique_ptr<Boot> boot;
    std::string script;
    std::unique_ptr<SessionRecorder> recorder;
};

struct Recorded {
    std::string script;
    std::map<std::string, std::string> state;
};

// Walk, run out of time, take the reward ad: the dialog's buttons and the host's message. The
// session is over when it returns: the ad manager is a single instance per process.
Recorded PlayRewardSession(const std::string& answer = "Reward") {
    HeadlessSession s(PW_ASSETS_DIR);
    s.frames(2, 0.016f);
    s.tap("Canvas/Level1");
    s.frames(3, 0.017f);
    s.tap("Canvas/Bar/Swk");
    s.frames(130, 1.0f / 3.0f);  // past the 40 s countdown
    s.tap("Canvas/GameOver/AD");
    s.frames(2, 1.0f / 60.0f);
    s.tap("AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes");
    s.frames(5, 1.0f / 60.0f);
    s.host(answer);
    s.frames(20, 1.0f / 60.0f);
    std::string script = s.finish();
    return {script, Snapshot(s.engine())};
}

TEST(RecordTest, RewardFlowRecordsDialogTapsAndHostMessagesBeforeTheirFrame) {
    const auto [script, recorded] = PlayRewardSession();
    EXPECT_NE(script.find("tap RewardDialog/Button_Yes\nframe 5\nhost Reward\nframe 20\n"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("expect timescale 1\n"), std::string::npos) << script;
    EXPECT_NE(recorded.at("field Timer").find('.'), std::string::npos);  // 30 s given, some used

    Replay replay = ReplayScript(PW_ASSETS_DIR, script);
    EXPECT_EQ(replay.status, SimStatus::Ok) << replay.err;
    ExpectSameState(recorded, replay.state);
}

// Any answer of the host replays as it was sent. Near misses of the award pay nothing but
// still end the ad's freeze; one ending in a carriage return used to read back as the award
// itself (a reader of CRLF scripts drops it), one over several lines could not be written.
TEST(RecordTest, EveryHostAnswerReplaysAsItWasSent) {
    struct Case {
        std::string answer;
        const char* line;  // as the recording writes it
    };
    const Case cases[] = {
        {"Reward\r", "host-escaped Reward\\x0d\n"},
        {"Reward\r\n", "host-escaped Reward\\x0d\\x0a\n"},
        {"Re\nward", "host-escaped Re\\x0award\n"},
        {"Reward ", "host Reward \n"},
        {"fail \\x0d", "host fail \\x0d\n"},  // a backslash alone needs no escape
        {std::string("Rew\0ard", 7), "host-escaped Rew\\x00ard\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.line);
        const auto [script, recorded] = PlayRewardSession(c.answer);
        EXPECT_NE(script.find(c.line), std::string::npos) << script;
        EXPECT_EQ(recorded.at("timescale"), "1");
        Replay replay = ReplayScript(PW_ASSETS_DIR, script);
        EXPECT_EQ(replay.status, SimStatus::Ok) << replay.err;
        ExpectSameState(recorded, replay.state);
    }
    const auto [paid, state] = PlayRewardSession();
    const auto [unpaid, unpaidState] = PlayRewardSession("Reward\r");
    EXPECT_NE(state.at("field Timer"), unpaidState.at("field Timer")) << "only the award pays";
}

// Sessions played in the window and kept: each ends with the state it was recorded in, which
// the replay must reach (a change to the game or its scenes that breaks one names the line).
TEST(RecordTest, KeptSessionsReplayToTheirRecordedState) {
    int sessions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PW_FIXTURES_DIR "/sessions")) {
        if (entry.path().extension() != ".sim") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++sessions;
        const std::string script = ReadAll(entry.path().string());
        ASSERT_NE(script.find("\nexpect Timer "), std::string::npos) << "no end state to reach";
        Replay replay = ReplayScript(PW_ASSETS_DIR, script);
        EXPECT_EQ(replay.status, SimStatus::Ok) << replay.err;
    }
    EXPECT_GT(sessions, 0);
}

// An hour of frames at the rates real displays give, with their jitter: game time keeps to the
// clock and the frame lines stay few.
TEST(RecordTest, AnHourOfFramesFoldsIntoAFewLinesAndKeepsToTheClock) {
    struct Rate {
        const char* name;
        double period;  // seconds
        double jitter;  // seconds either way
        int hitchEvery;  // frames between 0.25 s stalls; 0: none
    };
    const Rate rates[] = {
        {"60 Hz with vsync", 1.0 / 60.0, 0.001, 0},
        {"62.5 Hz paced by a sleep, no vsync", 0.016, 0.002, 0},
        {"144 Hz", 1.0 / 144.0, 0.0005, 0},
        {"60 Hz with a stall every 10 s", 1.0 / 60.0, 0.001, 600},
    };
    std::string error;
    auto boot = BootHeadless({PW_ASSETS_DIR, {}}, &error);
    ASSERT_TRUE(boot) << error;
    for (const Rate& rate : rates) {
        SCOPED_TRACE(rate.name);
        std::string script;
        SessionRecorder recorder(*boot->engine, Into(script));
        std::uint32_t seed = 12345;
        double clock = 0.0, game = 0.0, worst = 0.0;
        const int frames = int(3600.0 / rate.period);
        for (int i = 0; i < frames; ++i) {
            seed = seed * 1664525u + 1013904223u;  // a fixed sequence, the same every run
            double measured = rate.period + rate.jitter * (double(seed >> 8) / double(1 << 24) * 2 - 1);
            if (rate.hitchEvery && i % rate.hitchEvery == 0) measured = 0.25;
            clock += float(measured);
            game += recorder.FrameStarting(float(measured));
            worst = std::max(worst, std::abs(clock - game));
        }
        recorder.Finish();
        EXPECT_LT(worst, SessionRecorder::kDrift + 0.001);
        std::size_t frameLines = 0;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("dt ") || line.starts_with("frame")) ++frameLines;
        // Unfolded, a line for every frame and most of their times: 400,000 lines and more.
        EXPECT_LT(frameLines, 20000u) << frameLines << " lines for " << frames << " frames";
    }
}

// The line of `script` that holds `text`, counted from 1.
int LineOf(const std::string& script, const std::string& text) {
    auto at = script.find(text);
    if (at == std::string::npos) return 0;
    return 1 + int(std::count(script.begin(), script.begin() + long(at), '\n'));
}

// The build's scenes copied, with one object's active flag changed in one scene.
std::string EditedAssets(const std::string& name, const std::string& scene,
                         const std::vector<std::string>& path, bool active) {
    namespace fs = std::filesystem;
    const fs::path dir = Scratch(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(PW_ASSETS_DIR) / "scenes", dir / "scenes", fs::copy_options::recursive);
    const fs::path file = dir / "scenes" / (scene + ".json");
    nlohmann::json json = nlohmann::json::parse(ReadAll(file.string()));
    nlohmann::json* objects = &json["objects"];
    nlohmann::json* object = nullptr;
    for (const std::string& step : path) {
        object = nullptr;
        for (auto& o : *objects)
            if (o["name"] == step) object = &o;
        EXPECT_TRUE(object) << step;
        if (!object) return dir.string();
        objects = &(*object)["children"];
    }
    (*object)["active"] = active;
    std::ofstream(file) << json.dump(2);
    return dir.string();
}

TEST(RecordTest, ReplayOnChangedScenesStopsAtTheLineThatNoLongerHolds) {
    const auto [script, recorded] = PlayRewardSession();
    const std::string level = recorded.at("scene");
    struct Case {
        const char* name;
        std::vector<std::string> path;
        bool active;
        std::string line;  // the script line the replay stops at
        const char* says;
    };
    const Case cases[] = {
        {"hidden_walker", {"Canvas", "Bar", "Swk"}, false, "tap /Canvas/Bar/Swk\n",
         "is hidden, so no tap can reach it"},
        {"shown_bar_button", {"Canvas", "Bar", "Xtq"}, true, "expect /Canvas/Bar/Xtq.active",
         "\"false\" was expected, \"true\" is what this build has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int line = LineOf(script, c.line);
        ASSERT_GT(line, 0) << script;
        Replay replay = ReplayScript(EditedAssets(c.name, level, c.path, c.active), script);
        EXPECT_EQ(replay.status, SimStatus::ScriptError);
        EXPECT_NE(replay.err.find("line " + std::to_string(line) + ": "), std::string::npos)
            << replay.err;
        EXPECT_NE(replay.err.find(c.says), std::string::npos) << replay.err;
    }
}

}  // namespace
}  // namespace pw
