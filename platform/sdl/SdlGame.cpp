#include "platform/sdl/SdlGame.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/Widgets.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/QuietStderr.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/X11Window.h"

namespace pw {

SdlGame::SdlGame(const SdlOptions& options)
    : options_(options), ad_(options.adOutcome, options.adAnswer) {}

std::unique_ptr<SdlGame> SdlGame::Open(const SdlOptions& options, std::string* error) {
    std::unique_ptr<SdlGame> game(new SdlGame(options));
    if (!game->open(error)) return nullptr;
    return game;
}

bool SdlGame::open(std::string* error) {
    CatchQuitSignals();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    int status = 0;
    {
        QuietStderr quiet;
        status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (status != 0) {
        *error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; only take them on request.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        *error = "no display (set DISPLAY or WAYLAND_DISPLAY)";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("partywalk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.windowWidth, 1),
                               std::max(options_.windowHeight, 1), flags);
    if (!window_) {
        *error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    const ChosenRenderer chosen = CreateRenderer(window_, options_.verbose);
    renderer_ = chosen.renderer;
    keepsFrame_ = chosen.keepsFrame;
    if (!renderer_) {
        *error = SDL_GetError();
        return false;
    }
    // After the renderer: an OpenGL renderer makes SDL recreate the window, destroying the
    // first X window, which must not count as the player's window going away.
    WatchX11Window(window_);
    if (TTF_Init() != 0) {
        *error = TTF_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);

    pictures_ = std::make_unique<Pictures>(renderer_, options_.assetsDir, options_.artCacheDir);
    if (options_.noThreads) {
        pictures_->PreviewFirst(options_.svgBands);
    } else {
        // A frame waits for its pictures only while nobody has asked the game to end.
        pictures_->UseWorkers([] { return !QuitSignal() && !SDL_QuitRequested(); });
    }
    painter_ = std::make_unique<Painter>(renderer_, *pictures_);
    // SDL's software renderer draws into the window's surface, which opaque art can be
    // written into straight from the cache's runs, with no texture of its own.
    if (keepsFrame_) painter_->DrawStraightInto([window = window_] { return SDL_GetWindowSurface(window); });
    painter_->LoadFont(options_.fontPath);
    audio_ = std::make_unique<SdlAudio>(options_.assetsDir, options_.filesComing);
    if (!options_.soundAfterFirstFrame) openAudio();
    perfFrequency_ = SDL_GetPerformanceFrequency();
    updateLetterbox();
    return true;
}

SdlGame::~SdlGame() {
    if (engine_) {
        // The engine may outlive us and still play sounds while its scene is torn down.
        engine_->SetAudioOutput(nullptr);
        engine_->RemoveObserver(loadFailures_);
    }
    audio_.reset();
    painter_.reset();
    pictures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SyncX11Window();
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    UnwatchX11Window();
}

void SdlGame::openAudio() {
    if (!audio_->Open() && options_.verbose) std::fprintf(stderr, "no audio device: silent\n");
}

void SdlGame::Attach(Engine& engine) {
    engine_ = &engine;
    engine.SetAudioOutput(audio_.get());
    engine.AddObserver(loadFailures_);
}

void SdlGame::LoadFailures::LoadFailed(const std::vector<LoadError>&) { game->failed_ = true; }

void SdlGame::ShowRewardAd(const std::string& award) {
    pressed_ = {};
    ad_.Show(award, now());
}

double SdlGame::now() const {
    return double(SDL_GetPerformanceCounter()) / double(perfFrequency_);
}

void SdlGame::coverDisplay() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) return;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    if (options_.verbose)
        std::fprintf(stderr, "full screen not granted: the window covers the display by hand (%dx%d)\n",
                     bounds.w, bounds.h);
}

void SdlGame::updateLetterbox() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // The layout follows what is drawn. Under a bare X server SDL takes a full-screen window to
    // be the screen's size while the window keeps its own; once that outlasts the time a window
    // manager takes to grant it, the window is made the display's size by hand.
    int realW = 0, realH = 0;
    const bool apart = X11WindowSize(&realW, &realH) && (realW != ww || realH != wh);
    if (!apart) {
        sizesApartSince_ = -1.0;
    } else if (sizesApartSince_ < 0.0) {
        sizesApartSince_ = now();
    } else if (now() - sizesApartSince_ >= kFullscreenGrace &&
               (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        sizesApartSince_ = -1.0;
        coverDisplay();
        SDL_GetWindowSize(window_, &ww, &wh);
    }
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    const Letterbox box(ww, wh, ow, oh);
    if (!(box == box_)) {
        box_ = box;
        redrawAll();
    }
}

// [SECTION] Input

void SdlGame::handle(const SDL_Event& e) {
    if (X11WindowGone(&e)) quit_ = true;  // destroyed from outside: nothing left to show
    if (overlay_ && overlay_->HandleEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND: suspend(true); break;
        case SDL_APP_DIDENTERFOREGROUND: suspend(false); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            painter_->Forget();
            pictures_->Forget();
            redrawAll();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: suspend(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: suspend(false); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: setFocused(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: setFocused(true); break;
                default: break;
            }
            redrawAll();  // exposed, resized, restored: draw again
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) pointerDown({float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) pointerUp({float(e.button.x), float(e.button.y)});
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                escape();
            break;
        default: break;
    }
}

void SdlGame::suspend(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    audio_->Suspend(suspended);
    last_ = now();  // the time away does not count as a frame
    redrawAll();
    applicationPaused();
}

void SdlGame::setFocused(bool focused) {
    focused_ = focused;
    applicationPaused();
}

// Out of sight or behind another window, the player is away: the scene is told (a level
// pauses itself), and told again on the way back.
void SdlGame::applicationPaused() {
    if (!engine_) return;
    pressed_ = {};
    const bool paused = suspended_ || !focused_;
    if (paused == engine_->applicationPaused()) return;
    if (observer_) observer_->ApplicationPausing(paused);
    engine_->SetApplicationPaused(paused);
}

bool SdlGame::portrait() const { return box_.outputHeight() > box_.outputWidth(); }

void SdlGame::pointerDown(Vec2 windowPoint) {
    pressed_ = {};
    if (ad_.shown() || confirm_.shown() || !engine_ || portrait()) return;
    if (Button* b = HitTest(engine_->roots(), box_.WindowToCanvas(windowPoint), box_.reach()))
        pressed_ = b->gameObject().weak();
}

void SdlGame::pointerUp(Vec2 windowPoint) {
    const Vec2 p = box_.WindowToCanvas(windowPoint);
    GameObject* held = pressed_.get();
    pressed_ = {};
    if (portrait()) return;
    if (ad_.shown()) {
        ad_.Tap(p, now());
        return;
    }
    if (confirm_.shown()) {
        if (confirm_.Tap(p) == QuitConfirm::Tapped::Quit) quit_ = true;
        return;
    }
    if (!engine_ || !held) return;
    // A click is a press and a release on the same button.
    Button* b = HitTest(engine_->roots(), p, box_.reach());
    if (!b || &b->gameObject() != held) return;
    // What it opens may need the files still on their way (a level's): it waits for them.
    if (filesComing()) heldClick_ = held->weak();
    else click(*b);
}

void SdlGame::click(Button& button) {
    if (observer_) observer_->Tapping(button.gameObject());
    engine_->RunBetweenFrames([&button] { button.Click(); });
}

void SdlGame::escape() {
    pressed_ = {};
    if (ad_.shown()) {
        ad_.Close(now());
        return;
    }
    if (confirm_.shown()) {  // back out of the question, as from any dialog
        confirm_.Hide();
        return;
    }
    if (!engine_) return;
    if (observer_) observer_->BackPressing();
    if (!engine_->PressBack()) confirm_.Show();  // nothing in the scene took it: ask to quit
}

// [SECTION] Frames

void SdlGame::redrawAll() {
    shownFingerprint_.reset();
    if (painter_) painter_->Invalidate();
}

void SdlGame::paint() { painter_->Paint(box_, list_.items, keepsFrame_); }

void SdlGame::buildFrame(bool portrait) {
    if (portrait) {
        list_.clear();
        AppendTurnPhoneItems(list_.items);
        return;
    }
    BuildDrawList(engine_->roots(), pressed_.get(), list_, box_.reach());
    ad_.AppendItems(list_.items);
    confirm_.AppendItems(list_.items);
}

bool SdlGame::saveScreenshot() {
    screenshotTaken_ = true;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           shot->pixels, shot->pitch) == 0;
    std::string why = ok ? "" : SDL_GetError();
    ok = ok && WritePng(shot, options_.screenshot, why);
    if (!ok)
        std::fprintf(stderr, "partywalk: cannot write the screenshot %s: %s\n",
                     options_.screenshot.c_str(), why.c_str());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

bool SdlGame::finished() const {
    return quit_ || failed_ || done_ || !engine_ || engine_->quitRequested() || QuitSignal();
}

bool SdlGame::Step() {
    if (finished()) return false;
    if (options_.beforeEvents && !options_.beforeEvents()) {
        quit_ = true;
        return false;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (finished()) return false;
    if (heldClick_ && !filesComing()) {
        // The files came: the click that waited for them, if its button is still there to take it.
        GameObject* held = heldClick_.get();
        heldClick_ = {};
        Button* b = held->activeInHierarchy() ? held->GetComponent<Button>() : nullptr;
        if (b && !ad_.shown() && !confirm_.shown()) click(*b);
        if (finished()) return false;
    }
    if (suspended_) return true;

    const double frameStart = now();
    float dt = std::min(float(frameStart - last_), kMaxFrameTime);
    last_ = frameStart;
    updateLetterbox();
    // A portrait screen shows only the request to turn it; the level waits meanwhile.
    const bool turned = portrait();
    const bool overlay = overlay_ && overlay_->shown();
    if (!turned) {
        if (observer_) dt = observer_->FrameStarting(dt);
        if (overlay) overlay_->Update(frameStart);
        engine_->Frame(dt);
        if (finished()) return false;
        ad_.Update(now());
    }

    const bool counting = options_.exitAfterFrames > 0;
    const bool lastFrame = counting && presented_ + 1 >= options_.exitAfterFrames;
    // Once the first frame is on screen the whole pictures are asked for; sharper ones that
    // came in are painted.
    if (presented_ > 0) pictures_->StartRefining();
    if (engine_->activeSceneName() != shownScene_) {
        shownScene_ = engine_->activeSceneName();
        shownSceneSince_ = frameStart;
        prefetching_.clear();  // what came after the last one
    }
    if (presented_ > 0 && prefetchedFor_ != shownScene_ &&
        frameStart - std::max(firstPresent_, shownSceneSince_) >= kPrefetchAfter)
        prefetch();
    prefetchOne();
    // What the workers finished is put in before the frame is drawn. A page's own rasterising
    // (its one thread) waits until the frame with the player's input is on screen, and then
    // makes the pictures of that frame sharper within its budget.
    const bool collectFirst = pictures_->workers();
    if (collectFirst && pictures_->Collect()) redrawAll();
    buildFrame(turned);
    engine_->CollectAudibleLoops(loops_);
    audio_->Sync(loops_);
    const std::uint64_t fingerprint = list_.Fingerprint();
    // The overlay is drawn over the whole frame, which is painted whole while it shows and
    // once more when it goes.
    if (overlay || overlayShown_) redrawAll();
    overlayShown_ = overlay;
    const bool changed = shownFingerprint_ != fingerprint;
    if (counting || changed || overlay) {
        if (changed || !keepsFrame_ || overlay) paint();
        if (lastFrame && !options_.screenshot.empty()) {
            // A screenshot shows every picture whole, not its coarse first version.
            pictures_->FinishPictures();
            redrawAll();
            paint();
        }
        if (overlay) overlay_->Draw();
        if (lastFrame && !options_.screenshot.empty()) screenshotFailed_ = !saveScreenshot();
        SDL_RenderPresent(renderer_);
        if (X11WindowGone()) quit_ = true;
        shownFingerprint_ = fingerprint;
        if (++presented_ == 1) {
            firstPresent_ = now();
            if (onFirstPresent) onFirstPresent();
            if (options_.soundAfterFirstFrame) openAudio();
        }
        if (lastFrame) done_ = true;
    }
    if (!collectFirst && pictures_->Collect()) redrawAll();
    return !finished();
}

bool SdlGame::picturesComing() const { return pictures_->Coming(); }

namespace {

// The pictures of an object and its children; with `opening`, only of those shown when the
// scene loads.
void PrefetchObject(Pictures& pictures, const ObjectData& object, bool opening) {
    if (opening && !object.active) return;
    if (!object.visual.sprite.empty()) pictures.Prefetch(object.visual.sprite, object.visual.size);
    for (const ObjectData& child : object.children) PrefetchObject(pictures, child, opening);
}

}  // namespace

void SdlGame::prefetch() {
    if (filesComing()) return;  // the other scenes' files: once they are in
    prefetchedFor_ = shownScene_;
    SceneLibrary& scenes = engine_->scenes();
    // The scenes after this one in the build come first (the menu's first level, a level's
    // next), wrapping round to the menu.
    std::vector<std::string> others(scenes.buildList().begin(), scenes.buildList().end());
    const auto here = std::find(others.begin(), others.end(), shownScene_);
    const bool inBuild = here != others.end();
    if (inBuild) {
        std::rotate(others.begin(), here, others.end());
        others.erase(others.begin());
    }
    // A page keeps what it readies in memory, which holds the openings only; an art cache on
    // disk takes every picture, this scene's later ones too.
    prefetching_.clear();
    for (const bool opening : {true, false}) {
        if (!opening && !pictures_->workers()) break;
        if (!opening && inBuild) others.push_back(shownScene_);
        for (const std::string& name : others) prefetching_.emplace_back(name, opening);
    }
}

void SdlGame::prefetchOne() {
    if (prefetching_.empty()) return;
    const auto [name, opening] = std::move(prefetching_.front());
    prefetching_.pop_front();
    std::vector<LoadError> errors;  // said when the scene is loaded
    if (const SceneData* scene = engine_->scenes().Get(name, errors))
        for (const ObjectData& root : scene->roots) PrefetchObject(*pictures_, root, opening);
}

int SdlGame::Run() {
    if (!engine_) return 1;
    last_ = now();
    for (;;) {
        if (suspended_) {
            // Minimised: nothing to draw until an event wakes the window, woken now and then
            // all the same, since a quit signal does not come as an event.
            if (options_.beforeEvents && !options_.beforeEvents()) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, kSignalPollMs)) handle(e);
            if (finished()) break;
            continue;
        }
        const double frameStart = now();
        if (!Step()) break;
        // Where vsync works the present has already waited out the period. SDL's software
        // renderer reports vsync without waiting, so the flag alone is not trusted.
        const double rest = kFramePeriod - (now() - frameStart);
        if (rest > 0.001) SDL_Delay(Uint32(rest * 1000.0));
    }
    return Finish();
}

int SdlGame::Finish() {
    if (!options_.screenshot.empty() && !screenshotTaken_ && !failed_ && engine_) {
        // Ended another way: the scene as it stands is what was last presented.
        buildFrame(false);
        painter_->Begin(box_);
        painter_->Draw(list_.items);
        screenshotFailed_ = !saveScreenshot();
    }
    return failed_ || screenshotFailed_ || !engine_ ? 1 : 0;
}

}  // namespace pw
