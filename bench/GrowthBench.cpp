// Cost per object for scenes of 100, 1,000 and 10,000 objects: an engine frame (steady, and
// with one object shown or hidden each frame, which rebuilds the update list), a draw-list
// build, a hit test and a load. Flat figures per object mean linear growth.

#include <string>

#include "BenchRig.h"
#include "engine/Draw.h"
#include "app/GameComponents.h"
#include "platform/headless/RecordingHost.h"

namespace pw::bench {
namespace {

// Groups of ten objects below one canvas: a coloured group panel with nine items, every third
// a button (bound to the menu component, as scene buttons are), every third a text label;
// every seventh group hidden. Object count = 10 per group + 2.
std::string GrowthScene(int objects) {
    std::string s = R"({"objects": [{"name": "Menu", "components": [{"type": "PLAY"}]},)"
                    R"({"name": "Canvas", "children": [)";
    const int groups = objects / 10;
    for (int g = 0; g < groups; ++g) {
        if (g) s += ',';
        const int x = (g % 16) * 110 - 880;
        const int y = (g / 16) % 9 * 110 - 440;
        s += R"({"name": "Group)" + std::to_string(g) + R"(", "active": )" +
             (g % 7 == 6 ? "false" : "true") + R"(, "position": [)" + std::to_string(x) + ", " +
             std::to_string(y) + R"(], "size": [100, 100], "color": "#203040", "children": [)";
        for (int i = 0; i < 9; ++i) {
            if (i) s += ',';
            s += R"({"name": "Item)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i % 3 * 30 - 30) + ", " + std::to_string(i / 3 * 30 - 30) +
                 R"(], "size": [24, 24], "sprite": "art/ui/slot.svg")";
            if (i % 3 == 0)
                s += R"(, "components": [{"type": "Button", "onClick": [{"target": "Menu", "component": "PLAY", "op": "Over"}]}])";
            else if (i % 3 == 1)
                s += R"(, "components": [{"type": "Text", "text": "倒计时40秒!", "fontSize": 12}])";
            s += '}';
        }
        s += "]}";
    }
    s += "]}]}";
    return s;
}

class GrowthRig {
public:
    explicit GrowthRig(int objects)
        : text_(GrowthScene(objects)),
          lib_(makeLibrary(registry_, text_)),
          engine_(registry_, lib_, host_) {
        if (!engine_.LoadSceneNow("growth")) throw std::runtime_error("growth scene did not load");
        engine_.Frame(kFrameTime);
    }
    Engine& engine() { return engine_; }
    const std::string& text() const { return text_; }

private:
    static SceneLibrary makeLibrary(Registry& registry, const std::string& text) {
        RegisterGameComponents(registry);
        return SceneLibrary::FromMemory({{"growth", text}}, registry);
    }
    Registry registry_;
    RecordingHost host_;
    std::string text_;
    SceneLibrary lib_;
    Engine engine_;
};

void PerObject(benchmark::State& state) {
    state.counters["per_object"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Growth_EngineFrame(benchmark::State& state) {
    GrowthRig rig(int(state.range(0)));
    AllocationsPerIteration allocs;
    for (auto _ : state) rig.engine().Frame(kFrameTime);
    allocs.Report(state);
    PerObject(state);
}

// One item hidden or shown each frame, as a level does: the update list is rebuilt.
void BM_Growth_EngineFrameChanging(benchmark::State& state) {
    GrowthRig rig(int(state.range(0)));
    GameObject* item = rig.engine().FindPath("Canvas/Group0/Item4");
    AllocationsPerIteration allocs;
    for (auto _ : state) {
        item->SetActive(!item->activeSelf());
        rig.engine().Frame(kFrameTime);
    }
    allocs.Report(state);
    PerObject(state);
}

void BM_Growth_DrawList(benchmark::State& state) {
    GrowthRig rig(int(state.range(0)));
    DrawList list;
    BuildDrawList(rig.engine().roots(), nullptr, list);
    AllocationsPerIteration allocs;
    for (auto _ : state) {
        BuildDrawList(rig.engine().roots(), nullptr, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    allocs.Report(state);
    state.counters["items"] = double(list.items.size());
    PerObject(state);
}

// A tap on the top-left item of the first group: the whole tree is searched for the topmost.
void BM_Growth_HitTest(benchmark::State& state) {
    GrowthRig rig(int(state.range(0)));
    const Vec2 point{-880.0f - 30.0f, -440.0f + 30.0f};
    if (!HitTest(rig.engine().roots(), point)) state.SkipWithError("the tap found no button");
    for (auto _ : state) benchmark::DoNotOptimize(HitTest(rig.engine().roots(), point));
    PerObject(state);
}

// Parse, validate (every binding's target looked up), build and bring to life.
void BM_Growth_Load(benchmark::State& state) {
    Registry registry;
    RegisterGameComponents(registry);
    RecordingHost host;
    const std::string text = GrowthScene(int(state.range(0)));
    for (auto _ : state) {
        SceneLibrary lib = SceneLibrary::FromMemory({{"growth", text}}, registry);
        auto engine = std::make_unique<Engine>(registry, lib, host);
        if (!engine->LoadSceneNow("growth")) state.SkipWithError("growth scene did not load");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}

BENCHMARK(BM_Growth_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_EngineFrameChanging)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_DrawList)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_HitTest)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_Load)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pw::bench
