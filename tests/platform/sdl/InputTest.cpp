// The player's input as the desktop and Android shells get it from SDL: the real event
// handling of SdlGame on SDL's dummy video driver, a turn of its loop at a time.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "platform/sdl/SdlGame.h"
#include "tests/engine/EngineTestKit.h"

namespace pw {
namespace {

using test::World;

// Two buttons side by side, each poking its own probe, and a keeper on top that takes the
// back key.
constexpr const char* kScene = R"({"objects": [
  {"name": "Left", "position": [-300, 0], "size": [200, 200], "color": "#FF0000",
   "components": [{"type": "Button", "onClick": [{"target": "Left", "component": "Probe", "op": "Poke"}]},
                  {"type": "Probe"}]},
  {"name": "Right", "position": [300, 0], "size": [200, 200], "color": "#0000FF",
   "components": [{"type": "Button", "onClick": [{"target": "Right", "component": "Probe", "op": "Poke"}]},
                  {"type": "Probe"}]},
  {"name": "Keeper", "components": [{"type": "Probe", "flag": true}]}
]})";

constexpr int kWindowW = 1280, kWindowH = 720;

SDL_Event Mouse(Uint32 type, Vec2 canvas) {
    const Vec2 at = Letterbox(kWindowW, kWindowH, kWindowW, kWindowH).CanvasToWindow(canvas);
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    return e;
}
SDL_Event Down(Vec2 canvas) { return Mouse(SDL_MOUSEBUTTONDOWN, canvas); }
SDL_Event Up(Vec2 canvas) { return Mouse(SDL_MOUSEBUTTONUP, canvas); }

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

constexpr Vec2 kLeft{-300.0f, 0.0f}, kRight{300.0f, 0.0f}, kNowhere{0.0f, -400.0f};

// SDL's drivers for the length of one test, so that tests run after it (of the executable
// without a display, say) see the environment they were started in.
class DummyDrivers {
public:
    DummyDrivers() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* was = std::getenv(kNames[i])) saved_[i] = was;
            ::setenv(kNames[i], i == 2 ? "software" : "dummy", 1);
        }
    }
    ~DummyDrivers() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }

private:
    static constexpr std::array<const char*, 3> kNames{"SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                                                       "SDL_RENDER_DRIVER"};
    std::array<std::optional<std::string>, 3> saved_;
};

// Each turn's events are pushed before that turn of the loop reads them; the clicks and back
// keys the scene saw, in order, and "ended after turn N" when the loop ended before the turns
// did. With `rightQuits`, a click on Right quits the game as the menu's quit button does. With
// `filesFrom`, the files a page fetches later are on their way until that turn: a turn that
// starts with a click waiting for them adds "waiting in turn N", and "hid Left in turn N" when
// a turn hides Left.
std::vector<std::string> Play(const std::vector<std::vector<SDL_Event>>& turns, bool rightQuits = false,
                              std::size_t filesFrom = 0, std::size_t hideLeftIn = 0) {
    const DummyDrivers drivers;
    World w{{"s", kScene}};
    w.Load("s");
    if (rightQuits)
        test::Probe::react = [&](test::Probe& p, std::string_view callback) {
            if (p.who() == "Right" && callback == "Poke") w.engine().Quit();
        };
    std::size_t turn = 0;
    std::vector<std::string> seen;
    std::unique_ptr<SdlGame> game;
    SdlOptions options;
    if (filesFrom > 0) options.filesComing = [&] { return turn < filesFrom; };
    options.assetsDir = PW_ASSETS_DIR;
    options.artCacheDir = "";
    options.windowWidth = kWindowW;
    options.windowHeight = kWindowH;
    options.beforeEvents = [&] {
        for (const std::string& entry : w.Take())
            if (entry.ends_with(".Poke") || entry.ends_with(".Back")) seen.push_back(entry);
        if (game && game->waitingForFiles()) seen.push_back("waiting in turn " + std::to_string(turn));
        if (turn == turns.size()) return false;
        if (turn + 1 == hideLeftIn) {
            w.At("Left").SetActive(false);
            seen.push_back("hid Left in turn " + std::to_string(turn + 1));
        }
        for (SDL_Event e : turns[turn]) SDL_PushEvent(&e);
        ++turn;
        return true;
    };
    std::string error;
    game = SdlGame::Open(options, &error);
    if (!game) {
        ADD_FAILURE() << error;
        return {};
    }
    game->Attach(w.engine());
    w.Take();
    while (game->Step()) {
    }
    for (const std::string& entry : w.Take())
        if (entry.ends_with(".Poke") || entry.ends_with(".Back")) seen.push_back(entry);
    if (turn < turns.size()) seen.push_back("ended after turn " + std::to_string(turn));
    return seen;
}

using Seen = std::vector<std::string>;

// A click is a press and a release on the same button: a press dragged off to another button,
// or onto a button from elsewhere, clicks neither.
TEST(SdlInput, AClickIsAPressAndAReleaseOnTheSameButton) {
    struct Case {
        const char* what;
        std::vector<std::vector<SDL_Event>> turns;
        Seen seen;
    };
    const Case cases[] = {
        {"on Left", {{Down(kLeft), Up(kLeft)}}, {"Left.Poke"}},
        {"on Right, over two turns", {{Down(kRight)}, {Up(kRight)}}, {"Right.Poke"}},
        {"pressed on Left, released over Right", {{Down(kLeft)}, {Up(kRight)}}, {}},
        {"pressed on Right, released over Left", {{Down(kRight), Up(kLeft)}}, {}},
        {"pressed on nothing, released over Left", {{Down(kNowhere)}, {Up(kLeft)}}, {}},
        {"pressed on Left, released on nothing", {{Down(kLeft)}, {Up(kNowhere)}}, {}},
        {"a release without a press", {{Up(kLeft)}}, {}},
        {"pressed on Right then on Left, released on Left", {{Down(kRight), Down(kLeft)}, {Up(kLeft)}},
         {"Left.Poke"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Play(c.turns), c.seen) << c.what;
}

// On a page, a click that comes before the files a level needs waits for them, and runs in the
// turn they came; a click on a button hidden meanwhile is dropped.
TEST(SdlInput, AClickBeforeThePagesFilesCameWaitsForThem) {
    const std::vector<std::vector<SDL_Event>> turns{{Down(kLeft), Up(kLeft)}, {}, {}, {}, {}};
    EXPECT_EQ(Play(turns, false, 3),
              (Seen{"waiting in turn 1", "waiting in turn 2", "Left.Poke"}));
    EXPECT_EQ(Play(turns, false, 3, 2), (Seen{"waiting in turn 1", "hid Left in turn 2",
                                              "waiting in turn 2"}));
    EXPECT_EQ(Play(turns, false, 1), (Seen{"Left.Poke"})) << "the files came before the click";
}

// The scene's own quit (the menu's quit button) ends the loop in the turn it was clicked.
TEST(SdlInput, AQuitFromTheSceneEndsTheLoopAtOnce) {
    const std::vector<std::vector<SDL_Event>> turns{{Down(kLeft), Up(kLeft)}, {Down(kRight), Up(kRight)},
                                                    {Down(kLeft), Up(kLeft)}, {}};
    EXPECT_EQ(Play(turns, true), (Seen{"Left.Poke", "Right.Poke", "ended after turn 2"}));
}

// Esc on the desktop and the Android back key (SDLK_AC_BACK) are the back key; a held key's
// repeats are not new presses (a held Esc would pause and resume over and over).
TEST(SdlInput, TheBackKeyIsOnePressHoweverLongItIsHeld) {
    const auto back = Seen{"Keeper.Back"};
    const auto twice = Seen{"Keeper.Back", "Keeper.Back"};
    struct Case {
        const char* what;
        std::vector<std::vector<SDL_Event>> turns;
        Seen seen;
    };
    const Case cases[] = {
        {"Esc", {{Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE)}}, back},
        {"the Android back key", {{Key(SDL_KEYDOWN, SDLK_AC_BACK)}, {Key(SDL_KEYUP, SDLK_AC_BACK)}}, back},
        {"Esc held over several turns",
         {{Key(SDL_KEYDOWN, SDLK_ESCAPE)},
          {Key(SDL_KEYDOWN, SDLK_ESCAPE, true), Key(SDL_KEYDOWN, SDLK_ESCAPE, true)},
          {Key(SDL_KEYDOWN, SDLK_ESCAPE, true)},
          {Key(SDL_KEYUP, SDLK_ESCAPE)}},
         back},
        {"the back key held", {{Key(SDL_KEYDOWN, SDLK_AC_BACK), Key(SDL_KEYDOWN, SDLK_AC_BACK, true)}}, back},
        {"Esc pressed twice",
         {{Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE)}, {Key(SDL_KEYDOWN, SDLK_ESCAPE)}},
         twice},
        {"another key", {{Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYDOWN, SDLK_BACKSPACE)}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Play(c.turns), c.seen) << c.what;
}

}  // namespace
}  // namespace pw
