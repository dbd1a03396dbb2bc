// The sim interpreter: arbitrary bytes as a script, over the game's own assets. The frames a
// script may run and the frame time it may set are bounded, so no input can hang the run.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tools/Sim.h"
#include "fuzz/FuzzSupport.h"
#include "platform/headless/RecordingHost.h"

namespace {

constexpr std::uint64_t kMaxFrames = 2000;
constexpr float kMaxFrameTime = 1.0f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pw::fuzz::GameBuild& game = pw::fuzz::Game();
    pw::RecordingHost host;
    pw::Engine engine(game.registry, *game.scenes, host);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    pw::Sim sim(engine, pw::fuzz::NullStream(), pw::fuzz::NullStream(),
                {true, kMaxFrames, kMaxFrameTime});
    if (sim.Launch() == pw::SimStatus::Ok) sim.Run(script);
    pw::fuzz::Check(sim.framesRun() <= kMaxFrames, "ran past the frame bound");
    return 0;
}
