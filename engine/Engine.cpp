/*
 * Runs the object tree: frames, scene loads, teardown, timed routines, and the calls out to
 * observers, host and audio. Work that would free objects is put off while callbacks run. Destroy
 * only marks a subtree, and removeDestroyed later fires the callbacks, clears references and
 * frees; LoadScene only stores a name, which applyPendingLoad takes up after the frame or the work
 * between frames. Updates go through a flat list of components, rebuilt from the tree when it is
 * out of date. Roots are kept in order, those of the scene first and the ones that outlive it
 * last.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/Path.h"

namespace pw {

namespace {
// Frame times are floats: 100 frames of 0.02f sum to a hair under 2 s, and a 2 s wait must still
// end on the 100th frame.
constexpr double kTimeTolerance = 1e-6;
// Catching up on fixed steps stops here (1000 s of game time); what is left is dropped, so a
// huge frame time cannot stall the loop.
constexpr int kMaxFixedStepsPerFrame = 50000;
}  // namespace

struct Engine::Routine {
    Component* owner;
    std::weak_ptr<const void> life;  // the owner's object
    std::vector<RoutineStep> steps;
    std::size_t next = 0;
    double waited = 0.0;
    bool done = false;

    // The token is tested first, because owner may be dangling once it has expired.
    bool ownerGone() const { return life.expired() || owner->gameObject().destroyed(); }
};

Engine::Engine(const Registry& registry, SceneLibrary& scenes, HostBridge& host)
    : registry_(&registry), scenes_(&scenes), host_(&host) {
    log_.AddSink([this](std::string_view line) { notify([&](EngineObserver& o) { o.LogLine(line); }); });
}

// [SECTION] Observers

void Engine::AddObserver(EngineObserver& observer) {
    assert(std::find(observers_.begin(), observers_.end(), &observer) == observers_.end() &&
           "an observer is added once; remove it before adding it again");
    observers_.push_back(&observer);
}

void Engine::RemoveObserver(EngineObserver& observer) {
    auto it = std::find(observers_.begin(), observers_.end(), &observer);
    if (it == observers_.end()) return;
    // Erasing here would shift the entries under a loop in notify, which might then skip an
    // observer.
    if (notifyingObservers_ > 0) *it = nullptr;  // compacted once the calls are over
    else observers_.erase(it);
}

// Calls can nest, as when an observer causes another notification, so only the outermost one
// compacts the list. The size is read on each pass, so an observer added during the calls is still
// reached by this one.
template <class F>
void Engine::notify(F&& call) {
    if (observers_.empty()) return;
    ++notifyingObservers_;
    // Indexes: an observer may add or remove observers.
    for (std::size_t i = 0; i < observers_.size(); ++i)
        if (EngineObserver* o = observers_[i]) call(*o);
    if (--notifyingObservers_ == 0) std::erase(observers_, nullptr);
}

void Engine::ObservedHost::Call(std::string_view method) {
    // Observers hear of the call before the host acts on it. A null argument marks a call without
    // one, which keeps it apart from a call with an empty string.
    engine_->notify([&](EngineObserver& o) { o.HostCalled(method, nullptr); });
    engine_->host_->Call(method);
}

void Engine::ObservedHost::Call(std::string_view method, std::string_view arg) {
    engine_->notify([&](EngineObserver& o) { o.HostCalled(method, &arg); });
    engine_->host_->Call(method, arg);
}

std::optional<std::string> Engine::ObservedHost::ReadStaticText(std::string_view field) {
    return engine_->host_->ReadStaticText(field);
}

Engine::~Engine() {
    // Everything goes, with OnDisable/OnDestroy, so components can let go of what they hold.
    for (auto& root : roots_) Destroy(*root);
    busy_ = 0;
    inFrame_ = false;
    removeDestroyed();
    roots_.clear();
}

// [SECTION] Frame

void Engine::Frame(float unscaledDt) {
    assert(!busy() && "Frame runs from the main loop, never from inside a callback");
    inFrame_ = true;
    ++frameCount_;
    unscaledDt_ = unscaledDt;

    // Comes before the list is rebuilt, so a change to the tree made during delivery is taken in
    // by this same frame.
    inbox_.Deliver();

    if (updateListDirty_) rebuildUpdateList();
    if (startPending_) {
        // Cleared before the loop. Every rebuild sets it again, so a component that enters the
        // list later in this frame gets its Start in the next one; until then started_ is false
        // and keeps it out of FixedUpdate and Update.
        startPending_ = false;
        for (std::size_t i = 0; i < updateList_.size(); ++i) {
            Component* c = updateList_[i];
            if (c->started_ || !c->awoken_ || !stillListed(*c)) continue;
            c->started_ = true;
            c->Start();
        }
    }

    // Time adds up here and whole steps are taken out, so a remainder shorter than a step carries
    // over to later frames. The tolerance can leave the sum a hair below zero, which the next
    // frame makes up.
    fixedAccumulator_ += deltaTime();
    for (int step = 0; fixedAccumulator_ + kTimeTolerance >= kFixedStep; ++step) {
        if (step == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= kFixedStep;
        // Checked before each step, so that what one step creates or removes is right for the
        // next. The list is not rebuilt inside a walk, where that would upset the index.
        if (updateListDirty_) rebuildUpdateList();
        for (std::size_t i = 0; i < updateList_.size(); ++i) {
            Component* c = updateList_[i];
            if (c->started_ && stillListed(*c)) c->FixedUpdate();
        }
    }

    if (updateListDirty_) rebuildUpdateList();
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c->started_ && stillListed(*c)) c->Update();
    }

    runRoutines(deltaTime());
    if (anyDestroyed_) removeDestroyed();
    inFrame_ = false;

    // Comes last, when no walk over the tree or the update list is under way, because a load frees
    // the objects of the old scene.
    applyPendingLoad(nullptr);
}

// [SECTION] Between frames

bool Engine::RunBetweenFrames(const std::function<void()>& work, std::vector<LoadError>* errors) {
    assert(!busy() && "RunBetweenFrames runs from the main loop or a tool, never from a callback");
    {
        // While this scope lasts, LoadSceneNow and FlushDestroyed put off their work, so pointers
        // held by the callback stay valid. It closes before the stored load is applied. Without a
        // load, objects the work destroyed stay in the tree, only marked, until the next frame or
        // flush.
        BusyScope busy(*this);
        if (work) work();
    }
    return applyPendingLoad(errors);
}

// Lists components in hierarchy order, parents before children, leaving out inactive and destroyed
// subtrees. Disabled components are included; stillOffered sorts them out at the time of the call.
std::vector<Component*> Engine::shownComponents() const {
    std::vector<Component*> out;
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed_ || !o->activeSelf_) continue;
        for (auto& c : o->components_) out.push_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

// Nothing is freed while the work runs, but one component may hide or destroy the next ones:
// they are asked only while still live.
bool Engine::stillOffered(const Component& c) {
    return c.enabled_ && !c.gameObject().destroyed() && c.gameObject().activeInHierarchy();
}

bool Engine::PressBack() {
    bool taken = false;
    RunBetweenFrames([&] {
        const std::vector<Component*> offered = shownComponents();
        // Runs backwards, so the components drawn last are asked first and children come before
        // their parents. The first one to return true ends it.
        for (std::size_t i = offered.size(); i-- > 0 && !taken;)
            if (stillOffered(*offered[i])) taken = offered[i]->OnBackPress();
    });
    return taken;
}

void Engine::SetApplicationPaused(bool paused) {
    // A repeated report of the same state stops here, so components hear only of changes.
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    RunBetweenFrames([&] {
        for (Component* c : shownComponents())
            if (stillOffered(*c)) c->OnApplicationPause(paused);
    });
}

bool Engine::applyPendingLoad(std::vector<LoadError>* errors) {
    if (!pendingLoad_) return true;
    std::string name = std::move(*pendingLoad_);
    // Emptied before loading, so that a scene asked for by a callback during the load is a new
    // request. It is not taken up in this call but after the next frame or the next work between
    // frames.
    pendingLoad_.reset();
    std::vector<LoadError> local;
    std::vector<LoadError>& out = errors ? *errors : local;
    // The caller's list may already hold errors; observers get only those this load adds.
    const std::size_t before = out.size();
    if (loadNow(name, &out)) return true;
    const std::vector<LoadError> failed(out.begin() + std::ptrdiff_t(before), out.end());
    notify([&](EngineObserver& o) { o.LoadFailed(failed); });
    return false;
}

bool Engine::stillListed(const Component& c) const {
    // Stopping can happen without the object going away, so the list's being up to date says
    // nothing about it.
    if (c.stopped_) return false;
    // The list is exact until something changes the tree during the walk.
    if (!updateListDirty_) return true;
    const GameObject& o = c.gameObject();
    return !o.destroyed() && o.activeInHierarchy();
}

void Engine::rebuildUpdateList() {
    updateList_.clear();  // keeps its capacity: no allocation once the scene has settled
    for (auto& root : roots_) collectUpdates(*root);
    updateListDirty_ = false;
    // The rebuilt list may hold components that have not started; the next frame looks for them.
    startPending_ = true;
}

void Engine::collectUpdates(GameObject& object) {
    if (object.destroyed_ || !object.activeSelf_) return;
    for (auto& c : object.components_)
        if (!c->stopped_) updateList_.push_back(c.get());
    for (auto& child : object.children_) collectUpdates(*child);
}

// [SECTION] Time

void Engine::SetTimeScale(float scale) {
    timeScale_ = scale;
    notify([&](EngineObserver& o) { o.TimeScaleChanged(scale); });
}

// [SECTION] Scenes

void Engine::LoadScene(std::string_view name) { pendingLoad_ = std::string(name); }

bool Engine::LoadSceneNow(std::string_view name, std::vector<LoadError>* errors) {
    assert(!busy() && "LoadSceneNow tears the tree down at once; from a callback use LoadScene");
    if (busy()) {
        // Release builds: the tree is being walked, so wait as LoadScene does.
        pendingLoad_ = std::string(name);
        // True here means only that the request was stored. A later failure reaches observers
        // through LoadFailed, and errors is left untouched.
        return true;
    }
    return loadNow(name, errors);
}

bool Engine::loadNow(std::string_view name, std::vector<LoadError>* errors) {
    std::vector<LoadError> local;
    // Looked up before anything is torn down, so if the scene cannot be had the current one
    // carries on unharmed.
    const SceneData* scene = scenes_->Get(name, errors ? *errors : local);
    if (!scene) return false;

    BusyScope busy(*this);
    // This load replaces any request still waiting. The reset comes before unloading, so that a
    // LoadScene call from a teardown callback survives it.
    pendingLoad_.reset();
    unloadScene();

    // Objects are built and their fields set before any of them goes live, so the first callback
    // to run finds the whole scene in place.
    std::vector<std::unique_ptr<GameObject>> built = instantiate(*scene);
    std::vector<GameObject*> fresh;
    fresh.reserve(built.size());
    for (auto& root : built) {
        root->live_ = true;
        // Moving the owners into roots_ leaves the objects at their addresses, so these pointers
        // stay good. Destroying one during goLive only marks it.
        fresh.push_back(root.get());
    }
    // Scene roots come before the kept objects, which unloading left alone.
    roots_.insert(roots_.begin(), std::make_move_iterator(built.begin()),
                  std::make_move_iterator(built.end()));
    activeScene_ = scene->name;
    structureChanged();

    goLive(fresh);
    // While the count is above zero, removing a handler only empties its entry, so the indexes
    // hold. Each handler is called from a copy, since adding one may move the list and a handler
    // may remove itself. One added during the loop is called for this scene too.
    ++notifying_;
    for (std::size_t i = 0; i < sceneLoaded_.size(); ++i) {
        auto handler = sceneLoaded_[i].handler;  // a handler may add or remove handlers
        if (handler) handler(activeScene_);
    }
    if (--notifying_ == 0) std::erase_if(sceneLoaded_, [](const auto& h) { return !h.handler; });
    notify([&](EngineObserver& o) { o.SceneLoaded(activeScene_); });
    // Objects that destroyed themselves on waking (a second copy of a kept object) go now.
    if (anyDestroyed_) removeDestroyed();
    return true;
}

int Engine::activeSceneIndex() const {
    return activeScene_.empty() ? -1 : scenes_->indexOf(activeScene_);
}

Engine::HandlerId Engine::AddSceneLoadedHandler(std::function<void(const std::string& scene)> handler) {
    const HandlerId id = nextHandlerId_++;
    sceneLoaded_.push_back({id, std::move(handler)});
    return id;
}

void Engine::RemoveSceneLoadedHandler(HandlerId id) {
    for (auto& h : sceneLoaded_)
        if (h.id == id) h.handler = nullptr;
    if (notifying_ == 0) std::erase_if(sceneLoaded_, [](const auto& h) { return !h.handler; });
}

std::size_t Engine::sceneLoadedHandlerCount() const {
    return static_cast<std::size_t>(std::count_if(sceneLoaded_.begin(), sceneLoaded_.end(),
                                                  [](const auto& h) { return bool(h.handler); }));
}

void Engine::unloadScene() {
    // Destroy fires no callbacks, so roots_ cannot change under this loop; they run in
    // removeDestroyed below.
    for (auto& root : roots_)
        if (!root->kept_) Destroy(*root);
    if (anyDestroyed_) removeDestroyed();
}

namespace {

GameObject* findIn(std::span<const std::unique_ptr<GameObject>> roots, std::string_view path) {
    return FindIn(roots, FromSceneRoot(path));
}

// A component and the scene values it is still to receive. The values wait until every object
// exists, since a reference may point to an object built later.
struct PendingValues {
    Component* component;
    const ComponentData* data;
};

std::unique_ptr<GameObject> build(Engine& engine, const ObjectData& d, std::vector<PendingValues>& values) {
    auto o = std::make_unique<GameObject>(engine, d.name);
    o->setTag(d.tag);
    o->setActiveSilently(d.active);
    o->localPosition = d.position;
    o->visual = d.visual;
    for (const ComponentData& cd : d.components) {
        // Passes on the type's own string that equals the name used in the scene, or its first
        // name if none does.
        const std::string* name = &cd.type->names.front();
        for (const std::string& n : cd.type->names)
            if (n == cd.typeName) name = &n;
        Component& c = o->AddComponent(cd.type->create(), *cd.type, *name);
        values.push_back({&c, &cd});
    }
    for (const ObjectData& child : d.children) o->AddChild(build(engine, child, values));
    return o;
}

void assign(Component& c, const FieldValue& v, std::span<const std::unique_ptr<GameObject>> roots) {
    const FieldInfo& f = *v.field;
    // A reference is stored as a path and looked up among the new roots only, so a scene file
    // cannot refer to an object kept from an earlier scene.
    GameObject* target = f.isReference() ? findIn(roots, std::get<std::string>(v.value)) : nullptr;
    KindRow(f.kind).assign(f, c, v.value, target);
}

}  // namespace

std::vector<std::unique_ptr<GameObject>> Engine::instantiate(const SceneData& scene) {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<PendingValues> values;
    roots.reserve(scene.roots.size());
    for (const ObjectData& d : scene.roots) roots.push_back(build(*this, d, values));
    // References resolve within the new scene, once all of it exists.
    for (const PendingValues& p : values)
        for (const FieldValue& v : p.data->values) assign(*p.component, v, roots);
    return roots;
}

void Engine::goLive(std::span<GameObject* const> newRoots) {
    for (GameObject* root : newRoots)
        if (!root->destroyed_ && root->activeSelf_) root->fireEnable();
}

// [SECTION] Objects

GameObject* Engine::FindPath(std::string_view path) const { return findIn(roots_, path); }

namespace {
// Searches depth first, an object before its children, and gives the first match. Inactive objects
// are found too; a destroyed one hides all below it.
GameObject* findTag(GameObject& o, std::string_view tag) {
    if (o.destroyed()) return nullptr;
    if (o.tag() == tag) return &o;
    for (const auto& child : o.children())
        if (GameObject* hit = findTag(*child, tag)) return hit;
    return nullptr;
}
}  // namespace

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tag.empty()) return nullptr;  // untagged objects are not a tag
    for (const auto& root : roots_)
        if (GameObject* hit = findTag(*root, tag)) return hit;
    return nullptr;
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    // The whole subtree is marked at once, so every descendant answers destroyed() from here on,
    // though its callbacks and its freeing come later.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& child : o->children_) stack.push_back(child.get());
    }
    anyDestroyed_ = true;
    structureChanged();
}

void Engine::FlushDestroyed() {
    if (busy() || !anyDestroyed_) return;
    removeDestroyed();
}

namespace {
// Children before parents, as they are torn down.
void collectDoomed(GameObject& o, std::vector<GameObject*>& out) {
    // Goes through objects that are staying as well, since a destroyed child may hang below a live
    // parent.
    for (const auto& child : o.children()) collectDoomed(*child, out);
    if (o.destroyed()) out.push_back(&o);
}
}  // namespace

// Works in passes: callbacks for all that is marked, then references to it cleared, then the
// freeing. A callback may destroy more objects, which sets anyDestroyed_ again and brings another
// pass.
void Engine::removeDestroyed() {
    BusyScope busy(*this);  // teardown callbacks must not start another teardown
    while (anyDestroyed_) {
        anyDestroyed_ = false;
        std::vector<GameObject*> doomed;
        for (auto& root : roots_) collectDoomed(*root, doomed);
        for (GameObject* o : doomed) {
            if (o->destroyFired_) continue;
            // Set before the callbacks, and required for freeing. An object first destroyed by a
            // callback in this pass does not have it yet, so it stays until the next pass has
            // given it its own.
            o->destroyFired_ = true;
            // All components of the object are disabled before the first OnDestroy, so none is
            // torn down beside one that is still enabled.
            for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->disable();
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (o->components_[i]->awoken_ && !o->components_[i]->stopped_)
                    o->components_[i]->OnDestroy();
        }
        // Has to come before the freeing: whether a reference is lost is read from the target
        // object itself, which must still exist.
        clearReferencesToDestroyed();
        // Remove what has had its callbacks; anything destroyed by them goes round again.
        auto gone = [](const std::unique_ptr<GameObject>& o) { return o->destroyed_ && o->destroyFired_; };
        std::vector<GameObject*> stack;
        for (auto& root : roots_)
            if (!gone(root)) stack.push_back(root.get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // Erasing an object frees its whole subtree with it, so only those that stay are
            // walked further.
            std::erase_if(o->children_, gone);
            for (auto& child : o->children_) stack.push_back(child.get());
        }
        std::erase_if(roots_, gone);
        structureChanged();
    }
}

void Engine::clearReferencesToDestroyed() {
    std::vector<GameObject*> stack;
    for (auto& root : roots_)
        if (!root->destroyed_) stack.push_back(root.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            for (const FieldInfo& f : c.type().fields) {
                const GameObject* target = ReferencedObject(f, c);
                if (!target || !target->destroyed_) continue;
                // Emptied before the loss is reported, so nothing that hears the warning finds the
                // old pointer in the field.
                ClearReference(f, c);
                referenceLost(c, f);
            }
        }
        for (auto& child : o->children_)
            if (!child->destroyed_) stack.push_back(child.get());
    }
}

// Decides what a lost reference means. An optional field is left empty with a warning; a required
// one stops its component for good.
void Engine::referenceLost(Component& c, const FieldInfo& field) {
    if (c.stopped_) return;  // said once, when it stopped
    const std::string where = c.gameObject().path() + ": " + c.typeName() + "." +
                              std::string(field.name) + ": the object it referred to was destroyed; ";
    if (!field.flags.required) {
        warn(where + "the reference is now empty");
        return;
    }
    // A stopped component stays on its object but gets no more updates and no OnDestroy. Dropping
    // life_ below also ends its routines, which watch that token.
    c.stopped_ = true;
    c.enabled_ = false;  // no OnDisable: it may need the reference it has lost
    c.life_.reset();
    structureChanged();
    warn(where + c.typeName() + " cannot work without it and stops");
}

void Engine::warn(const std::string& line) {
    notify([&](EngineObserver& o) { o.Warning(line); });
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Only a whole tree can outlive its scene; a child goes with its root.
    if (object.parent_ || object.kept_) return;
    object.kept_ = true;
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return;  // not added yet: AddRoot places it
    // Moves the root to the end and keeps the order of the rest: A, B, C with A kept becomes B, C,
    // A. AddRoot relies on the kept roots being together at the back.
    std::rotate(it, it + 1, roots_.end());
    structureChanged();
}

GameObject& Engine::AddRoot(std::unique_ptr<GameObject> object) {
    assert(object && !object->parent_ && "AddRoot takes a fresh root object");
    // Taken before the move empties the pointer; the object itself does not move.
    GameObject& ref = *object;
    object->live_ = true;
    if (object->kept_) {
        roots_.push_back(std::move(object));
    } else {
        // Kept roots sit at the end and are few: look for the first from the back.
        auto at = roots_.end();
        while (at != roots_.begin() && (*(at - 1))->kept_) --at;
        roots_.insert(at, std::move(object));
    }
    structureChanged();
    // A teardown asked for while the object wakes is put off, so the returned reference points to
    // an object that still exists, though it may be marked destroyed.
    BusyScope busy(*this);
    if (ref.activeSelf_) ref.fireEnable();
    return ref;
}

// [SECTION] Routines

void Engine::StartRoutine(Component& owner, std::vector<RoutineStep> steps) {
    if (steps.empty()) return;
    // Each routine has its own allocation, so the reference runRoutines holds stays good when a
    // step starts another routine and the vector grows.
    auto r = std::make_unique<Routine>();
    r->owner = &owner;
    r->life = owner.lifeToken();  // ends when the component goes or is stopped
    r->steps = std::move(steps);
    routines_.push_back(std::move(r));
}

// Leaves out routines that have ended but are still in the vector, which runRoutines clears only
// after its loop.
std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& r) {
        return !r->done && !r->ownerGone();
    }));
}

void Engine::runRoutines(float dt) {
    if (routines_.empty()) return;
    // A routine started by a step counts this frame as one started during Update does.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = *routines_[i];
        while (!r.done) {
            // Checked before every step, so an action that destroys its owner is the last one to
            // run.
            if (r.ownerGone() || r.next >= r.steps.size()) {
                r.done = true;
                break;
            }
            const RoutineStep& step = r.steps[r.next];
            // The test comes before the addition: a wait of 0.05 at 0.02 a frame adds up to 0.02,
            // 0.04 and 0.06 in three frames, and the action runs in the fourth.
            if (r.waited + kTimeTolerance < step.wait) {
                r.waited += dt;
                break;
            }
            ++r.next;
            // The overshoot is dropped, so each wait starts from zero. The loop goes on at once,
            // and following steps with no wait run in the same frame.
            r.waited = 0.0;
            if (step.action) step.action();
        }
    }
    std::erase_if(routines_, [](const auto& r) { return r->done; });
}

// [SECTION] Audio, log, host, quit

bool Engine::Audible(const AudioSource& source) const {
    const GameObject& o = source.gameObject();
    return !o.destroyed() && o.activeInHierarchy();
}

void Engine::PlayAudio(AudioSource& source) {
    // Observers are told of every request, even with no audio back end or when the source's object
    // is hidden; only the sound itself depends on those.
    notify([&](EngineObserver& o) { o.AudioPlayed(source); });
    if (audio_ && Audible(source)) audio_->Play(source);
}

void Engine::CollectAudibleLoops(std::vector<AudioSource*>& out) const {
    out.clear();
    // A member, so its storage is reused from call to call.
    std::vector<const GameObject*>& walk = loopWalk_;
    walk.clear();
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) walk.push_back(it->get());
    while (!walk.empty()) {
        const GameObject& o = *walk.back();
        walk.pop_back();
        if (!o.activeSelf_ || o.destroyed_) continue;  // and so all below it
        for (const auto& c : o.components_)
            if (auto* audio = dynamic_cast<AudioSource*>(c.get()); audio && audio->loop && !audio->clip.empty())
                out.push_back(audio);
        for (auto it = o.children_.rbegin(); it != o.children_.rend(); ++it) walk.push_back(it->get());
    }
}

void Engine::Quit() {
    // Only raises the flag and tells the observers. Nothing is torn down here, so a frame in
    // progress runs to its end.
    quit_ = true;
    notify([&](EngineObserver& o) { o.QuitRequested(); });
}

}  // namespace pw
