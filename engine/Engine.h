#pragma once
// The engine: scenes and their objects, the frame loop, time, delayed routines, the log, the
// host bridge and quitting. Headless at its core; back ends feed it frame times and input and
// draw what the scene holds.
//
// [SECTION] Lifecycle, in one place
// Scene load (LoadSceneNow between frames, or a LoadScene request applied at the end of a frame
// or of RunBetweenFrames):
//   1. Every object of the old scene that is not kept across loads is destroyed: OnDisable (if
//      it was active in the hierarchy) and OnDestroy run, children before parents.
//   2. The new scene's objects are built from the file with their field values; references
//      are resolved.
//   3. Walking the new objects in file order (pre-order: parent, then children in order), each
//      object that is active in the hierarchy gets Awake on all its components, then OnEnable
//      on all its components. Components of inactive objects are awoken when first shown.
//   4. Scene-loaded handlers run, in the order they were added.
// Frame (Frame(dt)):
//   1. Host messages posted since the last frame are delivered (HostInbox).
//   2. Start runs, in hierarchy order, on every component of an object active in the
//      hierarchy that has been awoken and not started.
//   3. Fixed steps: game time accumulates; FixedUpdate runs once per whole 0.02 s (catching up
//      at most 50,000 steps in one frame).
//   4. Update runs, in hierarchy order, on every started component of an object active in the
//      hierarchy. An object shown during Update gets Awake/OnEnable at once and Start in the
//      next frame.
//   5. Delayed routines advance by the game frame time and run their due steps.
//   6. Objects marked by Destroy are removed.
//   7. A scene load asked for during the frame is applied (see above).
// Objects marked for destruction get no further callbacks but OnDisable/OnDestroy.
//
// [SECTION] References
// No registered reference field (FieldKinds.h: Object, ComponentRef) ever dangles: before
// objects marked by Destroy are freed, every reference to them, or to a label or sound they
// carry, is emptied, with a warning to the observers (Warning) naming the object, the field
// and what follows. Until then a reference may point at an object marked for destruction
// (GameObject::destroyed), which tools print as "destroyed". A component that loses a reference it requires (the
// flag `required`) cannot work and is stopped: no further callbacks (OnDestroy included) or
// operations (button bindings, tools), its routines end and its handles read as absent. In
// the game this happens only with a scene `check` warns of (an object that destroys itself as
// it wakes, referenced from elsewhere).
// Work done between frames (a click, a key press, a host message, a tool's command) runs
// through RunBetweenFrames: loads and removals it asks for wait until it is over, then the load
// is applied there and then.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HostBridge.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/SceneFile.h"
#include "engine/Widgets.h"  // AudioSource

namespace pw {

// Where played audio goes. Headless records; SDL mixes.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(AudioSource& source) = 0;
};

// A step of a delayed routine: wait `wait` game seconds (follows the time scale), then run
// `action`. A routine stops when its owner's object is destroyed.
struct RoutineStep {
    float wait = 0.0f;
    std::function<void()> action;
};

// Watches the engine: tools (sim's trace, the recorder, the inspector), back ends (a failed
// load ends the desktop game) and tests. Override what you watch; the rest does nothing. Added
// with Engine::AddObserver and removed with RemoveObserver (ScopedObserver does both); called
// on the main thread in the order added. An observer removed while they are being called is
// not called again.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    // After the scene's objects are awake and its scene-loaded handlers have run.
    virtual void SceneLoaded(const std::string& scene) { (void)scene; }
    // A load asked for by LoadScene failed when applied (end of a frame or of
    // RunBetweenFrames); nothing changed. The one route for every such failure.
    virtual void LoadFailed(const std::vector<LoadError>& errors) { (void)errors; }
    // Handed to the audio output (a source on a hidden object is handed over too).
    virtual void AudioPlayed(AudioSource& source) { (void)source; }
    virtual void TimeScaleChanged(float scale) { (void)scale; }
    virtual void QuitRequested() {}
    // What the engine did about a fault of the scene it runs (a reference that lost its
    // object). Not a log line: the game switches its log off, and these must still be seen.
    virtual void Warning(std::string_view line) { (void)line; }
    // A line of the engine's log, while the log is on.
    virtual void LogLine(std::string_view line) { (void)line; }
    // A call the game made to the host; `arg` is null for a call without one.
    virtual void HostCalled(std::string_view method, const std::string_view* arg) {
        (void)method;
        (void)arg;
    }
};


class Engine {
public:
    static constexpr float kFixedStep = 0.02f;

    Engine(const Registry& registry, SceneLibrary& scenes, HostBridge& host);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Registry& registry() const { return *registry_; }
    SceneLibrary& scenes() { return *scenes_; }

    // [SECTION] Frame
    void Frame(float unscaledDt);
    std::uint64_t frameCount() const { return frameCount_; }

    // [SECTION] Time
    float deltaTime() const { return unscaledDt_ * timeScale_; }  // game frame time
    float unscaledDeltaTime() const { return unscaledDt_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    bool inFrame() const { return inFrame_; }

    // [SECTION] Between frames
    // Runs `work` (a click, a key, a host message, a tool's command) outside any frame: scene
    // loads and object removals it asks for wait until it returns, then the last load asked for
    // is applied. Returns false when that load failed; the failure is also reported to
    // the observers (LoadFailed), and `errors` (when given) says why. Never from inside a frame or a callback.
    bool RunBetweenFrames(const std::function<void()>& work, std::vector<LoadError>* errors = nullptr);

    // The back key, pressed between frames: offered to every enabled component of an object
    // active in the hierarchy, the last in hierarchy order first (what is drawn on top), until
    // one takes it (Component::OnBackPress). Runs as RunBetweenFrames does. Returns whether one
    // took it; a back end that gets false does its own thing (the desktop asks to quit).
    bool PressBack();

    // The player left the game (true: minimised, hidden, another window or app in front) or
    // came back. A change is offered to every enabled component of an object active in the
    // hierarchy, in hierarchy order (Component::OnApplicationPause); runs as RunBetweenFrames.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }

    // [SECTION] Scenes
    // Asks for a load; applied at the end of the frame or of RunBetweenFrames.
    void LoadScene(std::string_view name);
    // Loads at once; only between frames (launch, tools), never from a callback: those use
    // LoadScene. On failure nothing changes and `errors` says why.
    bool LoadSceneNow(std::string_view name, std::vector<LoadError>* errors = nullptr);
    bool hasPendingLoad() const { return pendingLoad_.has_value(); }
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const;  // position in the build list, -1 before the first load
    // Returns an id for RemoveSceneLoadedHandler; a handler removed while handlers run is not
    // called again.
    using HandlerId = std::uint64_t;
    HandlerId AddSceneLoadedHandler(std::function<void(const std::string& scene)> handler);
    void RemoveSceneLoadedHandler(HandlerId id);
    std::size_t sceneLoadedHandlerCount() const;

    // [SECTION] Objects
    // Scene roots in file order, then kept objects in the order they were kept.
    std::span<const std::unique_ptr<GameObject>> roots() const { return roots_; }
    // From the scene root: "Canvas/Bar/Ts" (a leading "/" is allowed).
    GameObject* FindPath(std::string_view path) const;
    // First object in hierarchy order whose tag is `tag`.
    GameObject* FindWithTag(std::string_view tag) const;
    // Marks the object and its children; removed at the end of the frame (or at once when
    // called between frames and FlushDestroyed runs; inside RunBetweenFrames it waits for the
    // frame).
    // Marked objects are no longer found by path or tag.
    void Destroy(GameObject& object);
    void FlushDestroyed();
    // Only root objects can be kept; keeps it (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    // Add a root built by code (tests); fires Awake/OnEnable as a load would.
    GameObject& AddRoot(std::unique_ptr<GameObject> object);

    // [SECTION] Routines
    void StartRoutine(Component& owner, std::vector<RoutineStep> steps);
    std::size_t routineCount() const;

    // [SECTION] Audio: what is heard is decided here; back ends only play it
    void SetAudioOutput(AudioOutput* out) { audio_ = out; }
    // A source is heard only while its object is active in the hierarchy (hiding the sound
    // objects is how the sound switch mutes): a one-shot played while hidden reaches the
    // observers but not the audio output.
    bool Audible(const AudioSource& source) const;
    void PlayAudio(AudioSource& source);
    // The looping sources that should be heard now, in hierarchy order (a back end plays the
    // first); once a frame. `out` keeps its capacity.
    void CollectAudibleLoops(std::vector<AudioSource*>& out) const;

    // [SECTION] Log, host, quit
    Log& log() { return log_; }
    // The host bridge the engine was given, seen through the observers (HostCalled).
    HostBridge& host() { return observedHost_; }
    HostInbox& inbox() { return inbox_; }
    void Quit();
    bool quitRequested() const { return quit_; }

    // [SECTION] Observers
    void AddObserver(EngineObserver& observer);
    void RemoveObserver(EngineObserver& observer);

    // Internal, used by GameObject when flags change.
    void structureChanged() { updateListDirty_ = true; }

private:
    friend class GameObject;
    struct Routine;
    // Between frames, operations (clicks, host messages) and load callbacks still must not
    // have the tree torn down under them: loads and removals asked for then are deferred.
    struct BusyScope {
        explicit BusyScope(Engine& e) : engine(e) { ++engine.busy_; }
        ~BusyScope() { --engine.busy_; }
        Engine& engine;
    };
    bool busy() const { return inFrame_ || busy_ > 0; }
    // Enabled or not, the components of every object whose own flag and its parents' are set,
    // in hierarchy order.
    std::vector<Component*> shownComponents() const;
    static bool stillOffered(const Component& c);
    bool loadNow(std::string_view name, std::vector<LoadError>* errors);
    // Applies the load LoadScene asked for; a failure goes to the observers too.
    bool applyPendingLoad(std::vector<LoadError>* errors);
    void removeDestroyed();
    // Empties every reference of a live component to a destroyed object (see References).
    void clearReferencesToDestroyed();
    void referenceLost(Component& c, const FieldInfo& field);
    void warn(const std::string& line);
    void unloadScene();
    // Builds the scene's roots (not yet live) with their field values and references.
    std::vector<std::unique_ptr<GameObject>> instantiate(const SceneData& scene);
    void goLive(std::span<GameObject* const> newRoots);
    void rebuildUpdateList();
    void collectUpdates(GameObject& object);
    // Still due for callbacks: a walk may hide or destroy objects whose components are listed.
    bool stillListed(const Component& c) const;
    void runRoutines(float dt);

    const Registry* registry_;
    SceneLibrary* scenes_;
    HostBridge* host_;
    // Passes every call on to host_, telling the observers first.
    class ObservedHost : public HostBridge {
    public:
        explicit ObservedHost(Engine& engine) : engine_(&engine) {}
        void Call(std::string_view method) override;
        void Call(std::string_view method, std::string_view arg) override;
        std::optional<std::string> ReadStaticText(std::string_view field) override;

    private:
        Engine* engine_;
    };
    ObservedHost observedHost_{*this};
    std::vector<EngineObserver*> observers_;
    int notifyingObservers_ = 0;
    template <class F>
    void notify(F&& call);
    AudioOutput* audio_ = nullptr;
    Log log_;
    HostInbox inbox_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    mutable std::vector<const GameObject*> loopWalk_;  // CollectAudibleLoops' scratch
    std::vector<Component*> updateList_;  // hierarchy order, rebuilt when the tree changes
    bool updateListDirty_ = true;
    bool startPending_ = true;  // the update list may hold components not yet started
    bool anyDestroyed_ = false;

    std::vector<std::unique_ptr<Routine>> routines_;
    struct SceneLoadedHandler {
        HandlerId id;
        std::function<void(const std::string&)> handler;  // empty once removed
    };
    std::vector<SceneLoadedHandler> sceneLoaded_;
    HandlerId nextHandlerId_ = 1;
    int notifying_ = 0;  // handlers are running: removals only empty their slot
    std::optional<std::string> pendingLoad_;
    std::string activeScene_;

    float unscaledDt_ = 0.0f;
    float timeScale_ = 1.0f;
    double fixedAccumulator_ = 0.0;  // game seconds not yet spent on fixed steps
    int busy_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFrame_ = false;
    bool quit_ = false;
    bool applicationPaused_ = false;
};

// Adds an observer for as long as this lives (the engine must outlive it).
class ScopedObserver {
public:
    ScopedObserver(Engine& engine, EngineObserver& observer) : engine_(&engine), observer_(&observer) {
        engine.AddObserver(observer);
    }
    ~ScopedObserver() { engine_->RemoveObserver(*observer_); }
    ScopedObserver(const ScopedObserver&) = delete;
    ScopedObserver& operator=(const ScopedObserver&) = delete;

private:
    Engine* engine_;
    EngineObserver* observer_;
};

}  // namespace pw
