// The level controller's update, a whole headless engine frame and the desktop's per-frame work
// short of pixels, with a level loaded; heap allocations in each.

#include "BenchRig.h"
#include "engine/Draw.h"

namespace pw::bench {
namespace {

// The controller's Update alone, a walk in progress (walk in, centre wait, walk out, again).
void BM_LevelUpdate_Walking(benchmark::State& state) {
    LevelRig rig;
    rig.Walk();
    Buttonevents& ctl = rig.ctl();
    AllocationsPerIteration allocs;
    for (auto _ : state) {
        ctl.Update();
        rig.KeepWalking();
    }
    allocs.Report(state);
    state.counters["walks"] = double(rig.walks());
}
BENCHMARK(BM_LevelUpdate_Walking);

// Paused: the level gate is closed, only the countdown text is written.
void BM_LevelUpdate_GateClosed(benchmark::State& state) {
    LevelRig rig;
    rig.Walk();
    rig.ctl().ButtonPaused();
    Buttonevents& ctl = rig.ctl();
    AllocationsPerIteration allocs;
    for (auto _ : state) ctl.Update();
    allocs.Report(state);
    benchmark::DoNotOptimize(ctl.jiLiTimeText->text.data());
}
BENCHMARK(BM_LevelUpdate_GateClosed);

// Engine::Frame: inbox, starts, fixed steps, every component's Update, routines.
void BM_EngineFrame_LevelWalking(benchmark::State& state) {
    LevelRig rig;
    rig.Walk();
    Engine& engine = rig.engine();
    for (int i = 0; i < 10; ++i) engine.Frame(kFrameTime);  // past any first-frame work
    AllocationsPerIteration allocs;
    for (auto _ : state) {
        engine.Frame(kFrameTime);
        rig.KeepWalking();
    }
    allocs.Report(state);
    state.counters["walks"] = double(rig.walks());
}
BENCHMARK(BM_EngineFrame_LevelWalking);

void BM_EngineFrame_LevelPaused(benchmark::State& state) {
    LevelRig rig;
    rig.Walk();
    rig.ctl().ButtonPaused();
    Engine& engine = rig.engine();
    for (int i = 0; i < 10; ++i) engine.Frame(kFrameTime);
    AllocationsPerIteration allocs;
    for (auto _ : state) engine.Frame(kFrameTime);
    allocs.Report(state);
}
BENCHMARK(BM_EngineFrame_LevelPaused);

// What the desktop loop does each frame before it draws: the frame, the draw list and its
// fingerprint (an unchanged fingerprint skips the drawing).
void BM_EngineFrameAndDrawList_LevelWalking(benchmark::State& state) {
    LevelRig rig;
    rig.Walk();
    Engine& engine = rig.engine();
    DrawList list;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(kFrameTime);
        BuildDrawList(engine.roots(), nullptr, list);
    }
    AllocationsPerIteration allocs;
    for (auto _ : state) {
        engine.Frame(kFrameTime);
        rig.KeepWalking();
        BuildDrawList(engine.roots(), nullptr, list);
        benchmark::DoNotOptimize(list.Fingerprint());
    }
    allocs.Report(state);
    state.counters["items"] = double(list.items.size());
}
BENCHMARK(BM_EngineFrameAndDrawList_LevelWalking);

}  // namespace
}  // namespace pw::bench
