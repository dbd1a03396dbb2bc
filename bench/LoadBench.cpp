// Loading a level scene (from its file, from memory, and again once parsed) and a scripted
// playthrough of a level through sim's command layer.

#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "BenchRig.h"
#include "tools/Sim.h"
#include "app/GameComponents.h"
#include "platform/headless/RecordingHost.h"

namespace pw::bench {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Swallows what sim prints: the benchmark checks the end state itself.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Read the build list and the level's file, parse and validate it, build its objects and
// bring them to life: what entering a level costs the first time.
void BM_SceneLoad_FromFile(benchmark::State& state) {
    Registry registry;
    RegisterGameComponents(registry);
    RecordingHost host;
    for (auto _ : state) {
        std::string error;
        std::optional<SceneLibrary> lib = SceneLibrary::FromFolder(PW_ASSETS_DIR, registry, &error);
        if (!lib) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto engine = std::make_unique<Engine>(registry, *lib, host);
        if (!engine->LoadSceneNow("youxi")) state.SkipWithError("youxi did not load");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoad_FromFile)->Unit(benchmark::kMicrosecond);

// The same from JSON text already in memory (how Android's packed assets reach the loader).
void BM_SceneLoad_FromMemory(benchmark::State& state) {
    Registry registry;
    RegisterGameComponents(registry);
    RecordingHost host;
    const std::string text = ReadFile(std::string(PW_ASSETS_DIR) + "/scenes/youxi.json");
    for (auto _ : state) {
        SceneLibrary lib = SceneLibrary::FromMemory({{"youxi", text}}, registry);
        auto engine = std::make_unique<Engine>(registry, lib, host);
        if (!engine->LoadSceneNow("youxi")) state.SkipWithError("youxi did not load");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_SceneLoad_FromMemory)->Unit(benchmark::kMicrosecond);

// A level entered again: the parsed scene is cached; the old scene is torn down first.
void BM_SceneLoad_Again(benchmark::State& state) {
    LevelRig rig;
    for (auto _ : state)
        if (!rig.engine().LoadSceneNow("youxi")) state.SkipWithError("youxi did not load");
}
BENCHMARK(BM_SceneLoad_Again)->Unit(benchmark::kMicrosecond);

// From the menu to level clear in the first level at 60 frames a second, tapping the scenes'
// own buttons: a wrong walker (Ce), then Swk, find Zbj, Ts, find Swk, Zbj.
constexpr const char* kPlaythrough[] = {
    "dt 0.0166667",        "click /Canvas/Level1", "frame",
    "click buttonBelowCe", "frame 420",            "click buttonBelowSwk",
    "frame 420",           "click findZbj/Tap",    "click buttonBelowTs",
    "frame 420",           "click findSwk/Tap",    "click buttonBelowZbj",
    "frame 420",
};

void BM_Playthrough(benchmark::State& state) {
    NullBuffer nothing;
    std::ostream quiet(&nothing);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        std::unique_ptr<Boot> boot = BootHeadless(GameAssets(), &error);
        state.ResumeTiming();
        SimStatus status = SimStatus::Ok;
        {
            Sim sim(*boot->engine, quiet, quiet);
            status = sim.Launch();
            for (const char* line : kPlaythrough)
                if (status == SimStatus::Ok) status = sim.Feed(line);
            frames += sim.framesRun();
        }
        state.PauseTiming();
        GameObject* level = boot->engine->FindPath("Level");
        const Buttonevents* ctl = level ? level->GetComponent<Buttonevents>() : nullptr;
        if (status != SimStatus::Ok || !ctl || !ctl->clearance->activeSelf())
            state.SkipWithError("the playthrough did not reach level clear");
        boot.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["frames/iter"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Playthrough)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pw::bench
