#pragma once
// Shared set-up of the benchmarks: the game booted headless over the real assets, a level
// loaded, and a way to keep a walker walking for as long as a benchmark runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "AllocCounter.h"
#include "app/HeadlessBoot.h"
#include "level/Buttonevents.h"
#include "level/Tables.h"  // kCountdownStart

namespace pw::bench {

inline constexpr float kFrameTime = 1.0f / 60.0f;

// The game's own components over the real assets.
inline BootOptions GameAssets() {
    BootOptions options;
    options.assets = PW_ASSETS_DIR;
    return options;
}

// The game as it starts, then `level` entered from the menu and its first frame run.
class LevelRig {
public:
    explicit LevelRig(const std::string& level = "youxi") {
        std::string error;
        boot_ = BootHeadless(GameAssets(), &error);
        if (!boot_) throw std::runtime_error(error);
        if (!boot_->LoadFirstScene(nullptr) || !engine().LoadSceneNow(level))
            throw std::runtime_error("cannot load " + level);
        engine().Frame(kFrameTime);
        GameObject* holder = engine().FindPath("Level");
        ctl_ = holder ? holder->GetComponent<Buttonevents>() : nullptr;
        if (!ctl_) throw std::runtime_error(level + " has no level controller at Level");
    }

    Engine& engine() { return *boot_->engine; }
    Buttonevents& ctl() { return *ctl_; }

    // Sends Ts on a walk (a failed one: the level starts on scene number 2).
    void Walk() {
        ctl_->ButtonTs();
        ++walks_;
    }
    // Once a walk is over, the next one; the countdown never runs out. A few instructions a
    // frame, and a new walk once every few hundred frames.
    void KeepWalking() {
        if (!ctl_->playerif) Walk();
        if (ctl_->Timer < 1.0f) ctl_->Timer = level::kCountdownStart;
    }
    // Walks sent, so a benchmark shows that its frames did walk.
    long walks() const { return walks_; }

private:
    std::unique_ptr<Boot> boot_;
    Buttonevents* ctl_ = nullptr;
    long walks_ = 0;
};

// Heap allocations inside a benchmark's timed loop, reported per iteration.
class AllocationsPerIteration {
public:
    AllocationsPerIteration() : start_(AllocationCount()) {}
    void Report(benchmark::State& state) const {
        state.counters["allocs/iter"] =
            benchmark::Counter(double(AllocationCount() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    std::uint64_t start_;
};

}  // namespace pw::bench
