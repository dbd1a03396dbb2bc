#pragma once
// The desktop game: a window showing the engine's scene letterboxed, mouse and touch taps on
// its buttons, the keyboard's pause and quit keys, sound, the simulated rewarded ad and the
// frame loop.
//
// Frame loop: events, Engine::Frame with the real frame time (clamped to kMaxFrameTime so a
// stall does not teleport walkers), the draw list, present. Presents follow vsync where the
// renderer has it and are paced to 60 a second otherwise; a frame whose draw list is unchanged
// is not drawn again (unless frames are being counted), so a still screen costs next to
// nothing, and with the software renderer only the pixels around what changed are repainted.
// Minimised or in the background, the loop sleeps in SDL_WaitEvent. A portrait window shows
// only the request to turn the phone, and the engine gets no frames meanwhile.

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Canvas.h"
#include "engine/Draw.h"
#include "engine/Engine.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/Overlays.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/SvgBands.h"

namespace pw {

struct SdlOptions {
    std::string assetsDir;
    std::string fontPath = "fonts/partywalk-cjk.otf";  // below the assets folder
    std::string artCacheDir = ArtCache::DefaultDir();  // SVG rasters between runs; empty: none
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    long exitAfterFrames = 0;  // 0: until the player quits
    std::string screenshot;    // PNG of the last presented frame; empty for none
    bool verbose = false;
    FakeAd::Outcome adOutcome = FakeAd::Outcome::Reward;
    FakeAd::Answer adAnswer;  // delivers the ad's message to the game
    // Tests: runs at the top of each turn of the loop, before its events are read (a test
    // pushes its input there); returning false ends the loop as a quit does.
    std::function<bool()> beforeEvents;
    // No threads to spare (a page): the pictures are drawn from their previews first and made
    // whole a few bands of rows a frame after that, by `svgBands` (SDL_image's, whole in one
    // band, when null), so no frame waits for the whole art (Pictures::PreviewFirst).
    bool noThreads = false;
    std::shared_ptr<SvgBands> svgBands;
    // A page fetches the files only the levels need (their scenes and art, and the sounds)
    // after its first frame. While this says they are still on their way, a click waits for
    // them (waitingForFiles: the page shows its loading look) and runs once they are in, and a
    // sound not there yet is tried again, quietly. Empty: every file is there from the start.
    std::function<bool()> filesComing;
    // A page: the browser lets sound start only with the player's first tap, so the audio
    // device is opened after the first frame, which then does not wait for it.
    bool soundAfterFirstFrame = false;
};

// What reaches the engine from the player, in order (the session recorder, tools/Record.h).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    // Before each frame, with its measured time; returns the time to run the frame with.
    virtual float FrameStarting(float dt) = 0;
    virtual void Tapping(const GameObject& button) = 0;  // before the button's click runs
    virtual void BackPressing() = 0;                     // before the scene is offered the back key
    // Before the scene is told that the player left (true) or came back.
    virtual void ApplicationPausing(bool paused) = 0;
};

// A developer's overlay over the game (the inspector, tools/Inspector.h). Hidden, the loop
// only asks whether it is shown.
class DevOverlay {
public:
    virtual ~DevOverlay() = default;
    // Sees every event first; true when it took the event, which the game then does not see.
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    virtual bool shown() const = 0;
    // While shown: between frames, before the engine's frame.
    virtual void Update(double now) = 0;
    // While shown: after the game's frame is painted, before it is presented.
    virtual void Draw() = 0;
};

class SdlGame {
public:
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    static constexpr double kFramePeriod = 1.0 / 60.0;
    static constexpr int kSignalPollMs = 50;  // longest wait before a quit signal is seen
    // Once a scene has been on screen this long (its own pictures come first), the pictures
    // the other scenes of the build open with are readied (Pictures::Prefetch), the scenes
    // after it in the build first, so that a scene entered for the first time opens sharp;
    // then, where an art cache keeps them, the rest of their pictures.
    static constexpr double kPrefetchAfter = 1.0;

    // Opens SDL, the window, the renderer, the font and (if there is a device) audio. Null,
    // with `error` saying what failed, when no window opens.
    static std::unique_ptr<SdlGame> Open(const SdlOptions& options, std::string* error);
    ~SdlGame();
    SdlGame(const SdlGame&) = delete;
    SdlGame& operator=(const SdlGame&) = delete;

    // Plays the engine's audio and ends with an error on a failed scene load; call before Run. The engine
    // must outlive this object, which lets go of it when destroyed.
    void Attach(Engine& engine);
    // Null for none; must outlive Run.
    void Observe(InputObserver* observer) { observer_ = observer; }
    void SetOverlay(DevOverlay* overlay) { overlay_ = overlay; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The host was asked for a rewarded ad with this award.
    void ShowRewardAd(const std::string& award);
    // Until the player quits, the game quits, a quit signal arrives (QuitSignals.h) or the
    // frame count is reached; the exit status. The desktop's loop: Step paced to the display,
    // sleeping while minimised.
    int Run();
    // One pass of the loop: events, a frame, a present where the picture changed. False once
    // the game is over; then Finish gives the exit status. A browser calls this once per
    // animation frame instead of Run.
    bool Step();
    int Finish();
    bool suspended() const { return suspended_; }
    // A click is waiting for files still on their way (SdlOptions::filesComing).
    bool waitingForFiles() const { return heldClick_.get() != nullptr; }
    // A picture of the last painted frame is still drawn from its preview or coarse version.
    bool picturesComing() const;

    // Called once, after the first present.
    std::function<void()> onFirstPresent;

private:
    explicit SdlGame(const SdlOptions& options);
    bool open(std::string* error);
    void handle(const SDL_Event& event);
    void suspend(bool suspended);
    void setFocused(bool focused);
    void applicationPaused();
    void pointerDown(Vec2 windowPoint);
    void pointerUp(Vec2 windowPoint);
    void click(Button& button);
    void openAudio();
    bool filesComing() const { return options_.filesComing && options_.filesComing(); }
    void escape();
    void updateLetterbox();
    // Full screen asked for and not granted (no window manager): the window is made as large
    // as its display by hand, so SDL's idea of its size and the drawn one agree again.
    void coverDisplay();
    bool finished() const;
    bool portrait() const;
    // Lists the scenes whose pictures to ready for what comes after the scene shown.
    void prefetch();
    // Reads the next scene listed and readies its pictures: one a frame, since reading a scene
    // takes a while on a phone's one thread.
    void prefetchOne();
    void buildFrame(bool portrait);
    void paint();      // the draw list, over the frame on screen where that one is kept
    void redrawAll();  // the next frame is painted whole
    bool saveScreenshot();
    double now() const;

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool keepsFrame_ = false;  // the software renderer's frame survives a present: no redraw
    std::unique_ptr<Pictures> pictures_;
    std::unique_ptr<Painter> painter_;  // draws with pictures_
    std::unique_ptr<SdlAudio> audio_;
    Engine* engine_ = nullptr;
    // A failed load ends the game with an error (the platform's report says why).
    struct LoadFailures : EngineObserver {
        explicit LoadFailures(SdlGame* g) : game(g) {}
        void LoadFailed(const std::vector<LoadError>& errors) override;
        SdlGame* game;
    } loadFailures_{this};
    InputObserver* observer_ = nullptr;
    DevOverlay* overlay_ = nullptr;
    bool overlayShown_ = false;  // in the frame on screen

    Letterbox box_;
    DrawList list_;
    std::vector<AudioSource*> loops_;  // heard this frame
    std::optional<std::uint64_t> shownFingerprint_;  // of the frame on screen
    FakeAd ad_;
    QuitConfirm confirm_;
    Weak<GameObject> pressed_;  // the button held down
    Weak<GameObject> heldClick_;  // clicked while files were still coming
    std::uint64_t perfFrequency_ = 1;

    bool suspended_ = false;
    double sizesApartSince_ = -1.0;  // since when SDL's size and the X window's differ; -1: they agree
    // How long a window manager gets to grant full screen before the game does it by hand.
    static constexpr double kFullscreenGrace = 1.0;
    std::string shownScene_;       // the scene of the last frame, and when it came
    double shownSceneSince_ = 0.0;
    std::string prefetchedFor_;    // the scene whose next scenes were last prefetched
    std::deque<std::pair<std::string, bool>> prefetching_;  // scenes still to read, and whether for their openings only
    double firstPresent_ = 0.0;
    bool focused_ = true;  // until the window says otherwise
    bool quit_ = false;
    bool failed_ = false;  // a scene failed to load: exit with an error
    bool done_ = false;  // the frame count is reached
    long presented_ = 0;
    double last_ = 0.0;  // start of the previous frame
    bool screenshotTaken_ = false;
    bool screenshotFailed_ = false;
};

}  // namespace pw
