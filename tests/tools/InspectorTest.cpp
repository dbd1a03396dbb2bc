// The inspector overlay in the real game loop, on SDL's dummy video and audio drivers.

#if PW_INSPECTOR

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>  // getpid

#include <cstdlib>

#include "app/Commands.h"
#include "tools/Sim.h"  // FindLevelController
#include "engine/Engine.h"

namespace pw {
namespace {

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// F1 shows and hides it over a level: ImGui starts, draws over the game's frames and shuts
// down in the real loop, and the level runs on beneath it. It writes the game's Chinese texts
// with the game's own font.
TEST(Inspector, F1ShowsItOverTheRunningGame) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    const std::string cache = ::testing::TempDir() + "pw_inspector_" + std::to_string(::getpid());
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);

    int turn = 0;
    float timerWhileShown = 0.0f;
    bool chineseGlyphs = false;
    PlayProbe probe;
    probe.beforeEvents = [&](Engine& engine) {
        ++turn;
        if (turn == 2) engine.RunBetweenFrames([&] { engine.LoadScene("youxi"); });
        if (turn == 4 || turn == 30) PushKey(SDLK_F1);
        if (turn == 29) {
            Component* level = FindLevelController(engine);
            timerWhileShown = level->type().field("Timer")->get<float>(*level);
            const ImFontAtlas* atlas = ImGui::GetCurrentContext() ? ImGui::GetIO().Fonts : nullptr;
            chineseGlyphs = atlas && !atlas->Fonts.empty() &&
                            atlas->Fonts[0]->FindGlyphNoFallback(0x6E38) != nullptr;  // 游
        }
        return turn < 40;
    };
    PlayOptions options;
    options.common.assets = PW_ASSETS_DIR;
    EXPECT_EQ(RunPlay(options, &probe), 0);
    ::unsetenv("SDL_RENDER_DRIVER");
    EXPECT_GT(timerWhileShown, 0.0f);
    EXPECT_LT(timerWhileShown, 40.0f) << "the level runs on under the overlay";
    EXPECT_TRUE(chineseGlyphs) << "the game's font merged into the inspector's";
}

}  // namespace
}  // namespace pw

#endif
