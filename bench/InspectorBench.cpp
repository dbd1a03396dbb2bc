// What the inspector overlay costs the desktop's frame: not attached, attached and hidden, and
// shown. One frame of the real loop (SdlGame::Step, unpaced) on SDL's dummy video driver with
// the software renderer, a level running its countdown.

#if PW_INSPECTOR

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/Play.h"

namespace pw::bench {
namespace {

enum class Overlay { None, Hidden, Shown };

void BM_PlayStep(benchmark::State& state) {
    const auto overlay = Overlay(state.range(0));
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    PlayOptions options;
    options.common.assets = PW_ASSETS_DIR;
    DesktopHost host(std::nullopt);
    ConsoleReport console(false);
    auto session = PlaySession::Open(options, host, &host, {console, ConsoleReport::Failed});
    if (!session) {
        state.SkipWithError("no game session");
        return;
    }
    Engine& engine = session->engine();
    SdlGame& game = session->game();
    engine.RunBetweenFrames([&] { engine.LoadScene("youxi"); });
    if (overlay == Overlay::None) game.SetOverlay(nullptr);
    if (overlay == Overlay::Shown) {
        SDL_Event f1{};
        f1.type = SDL_KEYDOWN;
        f1.key.keysym.sym = SDLK_F1;
        SDL_PushEvent(&f1);
    }
    for (int i = 0; i < 30; ++i) game.Step();  // art loaded, first frames behind
    for (auto _ : state)
        if (!game.Step()) state.SkipWithError("the game ended");
    session->Finish();
}
BENCHMARK(BM_PlayStep)
    ->ArgName("overlay")
    ->Arg(int(Overlay::None))
    ->Arg(int(Overlay::Hidden))
    ->Arg(int(Overlay::Shown))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pw::bench

#endif
