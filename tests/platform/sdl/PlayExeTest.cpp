// The game's window mode run as a process: no display, and SDL's offscreen driver, which draws
// real frames without a display so screenshots can be checked here.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>  // getpid

#include <cstdio>
#include <cstring>  // std::memcpy
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pw {
namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "pw_play_" + std::to_string(::getpid()) + "_" + name;
}

// `env` is put before the command, e.g. "SDL_VIDEODRIVER=offscreen"; SDL's drivers are
// otherwise its own choice, whatever tests run before in this process set. Rasterised art is
// cached in a scratch folder, not the user's.
Outcome Play(const std::string& env, const std::string& args) {
    const std::string err = TempPath("err");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER LSAN_OPTIONS=suppressions='" PW_FIXTURES_DIR
        "/../app/lsan.supp' XDG_CACHE_HOME='" + TempPath("cache") + "' " + env + " '"
        PW_PARTYWALK_EXE "' " + args + " 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(err.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    Uint32 p = 0;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return {r, g, b};
}

TEST(PlayExe, WithoutADisplayItSaysSoOnceAndFails) {
    const Outcome run = Play("", "--exit-after-frames 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("partywalk: cannot open a window: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line only:\n" << run.err;
}

TEST(PlayExe, ScreenshotOfALetterboxedWindow) {
    const std::string png = TempPath("shot.png");
    const Outcome run = Play("SDL_VIDEODRIVER=offscreen",
                         "--verbose --window 900x900 --exit-after-frames 3 --screenshot '" +
                             png + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("scene play loaded"), std::string::npos) << run.err;

    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 900);
    EXPECT_EQ(shot->h, 900);
    // A 16:9 canvas in a square: bars of (900 - 506) / 2 rows above and below, the menu between.
    const Rgb bar = PixelAt(shot, 450, 100);
    const Rgb lowBar = PixelAt(shot, 450, 800);
    EXPECT_TRUE(bar.r < 40 && bar.g < 40 && bar.b < 40);
    EXPECT_TRUE(lowBar.r < 40 && lowBar.g < 40 && lowBar.b < 40);
    const Rgb sky = PixelAt(shot, 40, 230);
    EXPECT_GT(sky.b, 150) << "the menu's sky at the top of the canvas";
    SDL_FreeSurface(shot);
    std::remove(png.c_str());
}

// A 4:3 tablet: no bars; the scene goes on above and below the pictures to the very edges.
TEST(PlayExe, ScreenshotOfATabletWindowIsFilled) {
    const std::string png = TempPath("tablet.png");
    const Outcome run = Play("SDL_VIDEODRIVER=offscreen",
                             "--window 1024x768 --exit-after-frames 3 --screenshot '" + png + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    ASSERT_EQ(shot->w, 1024);
    ASSERT_EQ(shot->h, 768);
    for (int x : {4, 512, 1019}) {
        const Rgb top = PixelAt(shot, x, 1), bottom = PixelAt(shot, x, 766);
        EXPECT_GT(top.b, 150) << "sky at the top edge, x " << x;
        EXPECT_GT(bottom.g, 120) << "ground at the bottom edge, x " << x;
    }
    SDL_FreeSurface(shot);
    std::remove(png.c_str());
}

TEST(PlayExe, AScreenshotThatCannotBeWrittenFails) {
    const Outcome run = Play("SDL_VIDEODRIVER=offscreen",
                         "--exit-after-frames 1 --screenshot /nonexistent/dir/shot.png");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the screenshot /nonexistent/dir/shot.png"),
              std::string::npos)
        << run.err;
}

TEST(PlayExe, MissingOrBrokenArtIsNamedOnceAndDrawnAsAPlaceholder) {
    // SDL_image 2.6 leaks the parser's 16-byte header on an SVG it cannot parse; not ours.
    const std::string png = TempPath("bad.png");
    const Outcome run =
        Play("SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0",
             "--assets '" PW_FIXTURES_DIR "/sdl/badart' --exit-after-frames 5 --screenshot '" +
                 png + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* file : {"fonts/partywalk-cjk.otf", "art/missing.svg", "art/corrupt.svg"}) {
        const std::string line = std::string("partywalk: cannot load ") + file + ": ";
        const auto at = run.err.find(line);
        EXPECT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "only once:\n" << run.err;
    }
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // The backdrop drawn, and a placeholder where each picture would be.
    const Rgb back = PixelAt(shot, 640, 100);
    const Rgb missing = PixelAt(shot, 240, 300);
    const Rgb corrupt = PixelAt(shot, 1040, 300);
    EXPECT_TRUE(back.b > 150 && back.r < 80) << back.r << "," << back.g << "," << back.b;
    EXPECT_TRUE(missing.r > 150 && missing.g < 150) << missing.r << "," << missing.g;
    EXPECT_TRUE(corrupt.r > 150 && corrupt.g < 150) << corrupt.r << "," << corrupt.g;
    SDL_FreeSurface(shot);
    std::remove(png.c_str());
}

}  // namespace
}  // namespace pw
