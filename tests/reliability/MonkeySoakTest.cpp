// The monkey: a seeded, reproducible player that taps whatever buttons are live, in any order,
// at any frame rate, while the host answers at random moments with "Reward", "fail" or junk,
// and that goes back to the menu and into the level again now and then. After every action
// and every frame it checks what a fault would break.
//
// CI runs a short soak; scripts/soak.sh runs the long one. PW_SOAK_FRAMES sets the frames per
// level, PW_SOAK_SEED the seed (a failure prints both, with the frame, to replay it).

#include <gtest/gtest.h>
#include <malloc.h>  // mallinfo2, when not under ASan

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>  // std::exchange
#include <vector>

#include "ads/AdEmpty.h"
#include "app/Boot.h"
#include "engine/Draw.h"
#include "engine/Widgets.h"
#include "level/Buttonevents.h"
#include "shell/PLAY.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace pw {
namespace {

constexpr std::uint64_t kShortFramesPerLevel = 4000;
constexpr std::uint64_t kDefaultSeed = 20261223;
constexpr float kMinFrameTime = 0.001f;
constexpr float kMaxFrameTime = 0.35f;
constexpr float kRewardSeconds = 30.0f;
// Bytes the heap may hold more at the last menu visit than at an early one: room for the odd
// container that settles at a larger capacity, far below what a per-visit leak adds up to.
constexpr std::int64_t kMemorySlack = 8 * 1024;
constexpr int kWarmVisits = 3;  // menu visits before the memory baseline (caches filled)

// The menu button that loads each level, and the level scenes in that order.
struct LevelEntry {
    const char* scene;
    const char* menuButton;
};
constexpr LevelEntry kLevels[] = {{"youxi", "Canvas/Level1"},
                                  {"youxi1", "Canvas/Level2"},
                                  {"youxi2", "Canvas/Level3"}};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}

std::int64_t HeapBytes() {
#ifdef __SANITIZE_ADDRESS__
    return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
    return std::int64_t(mallinfo2().uordblks);
#endif
}

// The host side: counts the game's requests and remembers that a rewarded ad was asked for,
// so the monkey can answer it (or not). Keeps nothing that grows.
class MonkeyHost : public HostBridge {
public:
    void Call(std::string_view) override { ++calls; }
    void Call(std::string_view method, std::string_view) override {
        ++calls;
        if (method == "ADShowReward") rewardAsked = true;
    }
    std::optional<std::string> ReadStaticText(std::string_view) override { return std::nullopt; }

    std::uint64_t calls = 0;
    bool rewardAsked = false;
};

class Monkey {
public:
    Monkey(std::uint64_t seed, std::uint64_t framesPerLevel)
        : seed_(seed), framesPerLevel_(framesPerLevel), rng_(seed) {}

    // Plays every level in turn; false (with the failure reported) at the first broken rule.
    bool Play() {
        std::string error;
        boot_ = Boot::Create({PW_ASSETS_DIR, {}}, host_, &error);
        if (!boot_) return fail("boot: " + error);
        engine().AddSceneLoadedHandler([this](const std::string&) { loaded_ = true; });
        // Every scene parsed and cached now, so that the heap measures only what play leaves.
        if (auto problems = boot_->scenes->CheckAll(); !problems.empty())
            return fail("the game's scenes: " + problems[0].str());
        std::vector<LoadError> errors;
        if (!boot_->LoadFirstScene(&errors)) return fail("the first scene failed to load");
        for (const LevelEntry& level : kLevels) {
            level_ = &level;
            levelFrames_ = 0;
            visits_ = 0;
            baseline_.reset();
            if (!playLevel()) return false;
        }
        return true;
    }

    std::string Summary() const { return summary_.str(); }

private:
    Engine& engine() { return *boot_->engine; }
    bool inLevel() { return engine().activeSceneName() == level_->scene; }

    bool fail(const std::string& what) {
        ADD_FAILURE() << "monkey: seed " << seed_ << ", level " << (level_ ? level_->scene : "-")
                      << ", frame " << levelFrames_ << " of the level (" << engine().frameCount()
                      << " in all): " << what << "\n  replay: PW_SOAK_SEED=" << seed_
                      << " PW_SOAK_FRAMES=" << framesPerLevel_;
        return false;
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
    }

    // [SECTION] The run of one level

    bool playLevel() {
        while (levelFrames_ < framesPerLevel_) {
            if (!inLevel()) {
                if (!inMenu()) return false;
                continue;
            }
            if (!act()) return false;
            if (!inLevel()) continue;
            if (!frame()) return false;
            ++levelFrames_;
        }
        // Leave through the menu, where memory was measured.
        if (!backToMenu()) return false;
        summary_ << level_->scene << ": " << levelFrames_ << " frames, " << visits_
                 << " menu visits, " << gameOvers_ << " game overs, " << rewards_
                 << " rewards paid, " << clears_ << " level clears, at most " << mostArrivals_
                 << " expected arrivals; heap at the menu " << (baseline_ ? *baseline_ : 0)
                 << " -> " << lastHeap_ << " bytes\n";
        gameOvers_ = rewards_ = clears_ = mostArrivals_ = 0;
        return true;
    }

    // In the menu: measure, then tap the level's button (or anything else but quit).
    bool inMenu() {
        if (engine().activeSceneName() != kMenuSceneName) {
            // Another level, reached from the level-clear panel: home, and on with this one.
            Buttonevents* other = ctl();
            if (!other) return fail("neither the menu nor a level: " + engine().activeSceneName());
            return between([&] { other->BackToMain(); });
        }
        if (loaded_) {
            loaded_ = false;
            if (!menuVisit()) return false;
        }
        GameObject* entry = engine().FindPath(level_->menuButton);
        if (!entry) return fail(std::string("the menu has no ") + level_->menuButton);
        const bool direct = chance(0.7);
        if (!between([&] {
                if (!direct) tapSomething();
                else if (auto* b = entry->GetComponent<Button>()) b->Click();
            }))
            return false;
        if (inLevel()) {
            beginLevel();
            return true;
        }
        return frame();
    }

    // Between two frames the heap of a freshly loaded menu should be the same each visit.
    bool menuVisit() {
        ++visits_;
        lastHeap_ = HeapBytes();
        if (visits_ == kWarmVisits) baseline_ = lastHeap_;
        if (baseline_ && lastHeap_ - *baseline_ > kMemorySlack)
            return fail("memory grows: the heap at menu visit " + std::to_string(visits_) +
                        " holds " + std::to_string(lastHeap_ - *baseline_) +
                        " bytes more than at visit " + std::to_string(kWarmVisits));
        return true;
    }

    bool backToMenu() {
        if (inLevel()) {
            if (!between([&] { ctl()->BackToMain(); })) return false;
        }
        if (engine().activeSceneName() != kMenuSceneName) return fail("BackToMain left no menu");
        loaded_ = false;
        return menuVisit();
    }

    // [SECTION] Actions

    bool act() {
        if (!ctl()) return fail("a level scene without its level controller");
        const double roll = uniform(0.0f, 1.0f);
        if (roll >= 0.50 && roll < 0.56) return hostMessage();
        if (roll >= 0.5605) return checkBetweenFrames(false);
        if (!between([&] {
                if (roll < 0.45) tapLiveButton();
                else if (roll < 0.50) tapSomething();
                else ctl()->BackToMain();
            }))
            return false;
        if (roll >= 0.56) return true;
        return checkBetweenFrames(false);
    }

    // A tap on a random button that is live: at a point inside it, where whatever lies on top
    // takes the tap, as on the screen. Buttons without an area are pressed directly.
    void tapLiveButton() {
        std::vector<Button*> live;
        collectLiveButtons(live);
        if (live.empty()) return;
        Button* b = pick(live);
        // The way out of a level is one of few buttons, but a player seldom takes it: follow
        // it one time in fifty so that levels run long enough to reach their later stages.
        if (leaves(*b) && !chance(0.02)) return;
        const GameObject& o = b->gameObject();
        const CanvasRect r = VisualRect(o.visual, o.worldPosition().xy());
        if (r.empty()) {
            b->Click();
            return;
        }
        tapAt({uniform(r.left, r.left + r.width), uniform(r.bottom, r.bottom + r.height)});
    }

    void tapSomething() {
        tapAt({uniform(-kCanvasWidth / 2, kCanvasWidth / 2),
               uniform(-kCanvasHeight / 2, kCanvasHeight / 2)});
    }

    void tapAt(Vec2 point) {
        Button* b = HitTest(engine().roots(), point);
        if (b && !quits(*b)) b->Click();
    }

    static bool leaves(const Button& b) {
        return std::any_of(b.onClick.begin(), b.onClick.end(), [](const Binding& bind) {
            return bind.op == "BackToMain" || bind.component == "PLAY";
        });
    }

    // Quitting ends the game, and with it the soak.
    static bool quits(const Button& b) {
        return std::any_of(b.onClick.begin(), b.onClick.end(),
                           [](const Binding& bind) { return bind.op == "quit"; });
    }

    void collectLiveButtons(std::vector<Button*>& out) {
        std::vector<GameObject*> stack;
        for (const auto& root : engine().roots()) stack.push_back(root.get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->destroyed() || !o->activeSelf()) continue;
            if (auto* b = o->GetComponent<Button>(); b && b->interactable && !quits(*b))
                out.push_back(b);
            for (const auto& c : o->children()) stack.push_back(c.get());
        }
    }

    std::string junk() {
        std::string s(std::uniform_int_distribution<std::size_t>(0, 300)(rng_), '\0');
        for (char& c : s) c = char(std::uniform_int_distribution<int>(0, 255)(rng_));
        return s;
    }

    // "Reward" (more often once an ad was asked for), "fail", near misses or junk; delivered
    // at once or queued for the next frame.
    bool hostMessage() {
        static const std::vector<std::string> kNearMisses{"Reward ", "reward", "Rewardfail",
                                                          "fail Reward", "", "Reward\n"};
        std::string message;
        const double roll = uniform(0.0f, 1.0f);
        if (roll < (host_.rewardAsked ? 0.6 : 0.25)) message = std::string(kRewardAward);
        else if (roll < 0.75) message = "fail";
        else if (roll < 0.85) message = pick(kNearMisses);
        else message = junk();
        host_.rewardAsked = false;
        const bool paying = message == kRewardAward;
        if (chance(0.5)) {
            engine().inbox().Post(std::string(kAdManagerObject), std::string(kRewardOperation),
                                  message);
            rewardQueued_ = rewardQueued_ || paying;
            return checkBetweenFrames(false);
        }
        if (!between([&] { engine().inbox().DeliverNow(kAdManagerObject, kRewardOperation, message); }))
            return false;
        return checkBetweenFrames(paying);
    }

    // Runs `work` between frames, as the game runs a tap or a host message.
    bool between(const std::function<void()>& work) {
        std::vector<LoadError> errors;
        if (!engine().RunBetweenFrames(work, &errors))
            return fail("a scene failed to load: " + (errors.empty() ? "" : errors[0].str()));
        if (loaded_ && inLevel()) beginLevel();
        return true;
    }

    bool frame() {
        const float dt = uniform(kMinFrameTime, kMaxFrameTime);
        const bool rewardQueued = std::exchange(rewardQueued_, false);
        engine().Frame(dt);
        if (loaded_ && inLevel()) {
            beginLevel();  // loaded during the frame: nothing of it has run yet
            return true;
        }
        if (!inLevel()) return true;
        started_ = true;
        return checkFrame(rewardQueued);
    }

    // [SECTION] Invariants

    Buttonevents* ctl() {
        GameObject* o = engine().FindPath("Level");
        return o ? o->GetComponent<Buttonevents>() : nullptr;
    }

    // A level scene is live and has not yet had a frame: its level start is still ahead.
    void beginLevel() {
        loaded_ = false;
        started_ = false;
        prev_.reset();
        gameOverShown_ = clearShown_ = false;
    }

    struct Seen {
        float timer;
        int stacking;
    };

    bool checkFrame(bool rewardQueued) {
        Buttonevents* c = ctl();
        if (!c) return fail("a level scene without its level controller");
        if (prev_) {
            const float before = prev_->timer;
            const float dt = engine().deltaTime();
            const bool ok = c->Timer == before || c->Timer == before - dt ||
                            (rewardQueued && (c->Timer == before + kRewardSeconds ||
                                              c->Timer == (before + kRewardSeconds) - dt));
            if (!ok) return fail(timerMessage(before, c->Timer, dt));
        }
        return checkState(*c);
    }

    bool checkBetweenFrames(bool paying) {
        if (!inLevel() || !started_) return checkTimeScale();
        Buttonevents* c = ctl();
        if (!c) return fail("a level scene without its level controller");
        if (prev_ && c->Timer != prev_->timer &&
            !(paying && c->Timer == prev_->timer + kRewardSeconds))
            return fail(timerMessage(prev_->timer, c->Timer, 0.0f) + " between frames");
        return checkState(*c);
    }

    std::string timerMessage(float before, float after, float dt) {
        std::ostringstream s;
        s.precision(9);
        s << "Timer went from " << before << " to " << after << " with a frame time of " << dt;
        return s.str();
    }

    bool checkTimeScale() {
        const float scale = engine().timeScale();
        if (scale != 0.0f && scale != 1.0f)
            return fail("time scale " + std::to_string(scale));
        return true;
    }

    bool checkState(Buttonevents& c) {
        if (!checkTimeScale()) return false;
        if (c.scenesDetermine < 1 || c.scenesDetermine > 3)
            return fail("scene number " + std::to_string(c.scenesDetermine));
        if (c.belowDetermine < 1 || c.belowDetermine > 5)
            return fail("character code " + std::to_string(c.belowDetermine));
        if (prev_ && c.characterStackingValue < prev_->stacking)
            return fail("characterStackingValue fell from " + std::to_string(prev_->stacking) +
                        " to " + std::to_string(c.characterStackingValue));
        if (prev_ && c.Timer == prev_->timer + kRewardSeconds) ++rewards_;
        if (c.GameOver->activeSelf() && !gameOverShown_) ++gameOvers_;
        gameOverShown_ = c.GameOver->activeSelf();
        if (c.clearance->activeSelf() && !clearShown_) ++clears_;
        clearShown_ = c.clearance->activeSelf();
        mostArrivals_ = std::max(mostArrivals_, c.characterStackingValue);
        prev_ = Seen{c.Timer, c.characterStackingValue};
        return checkReferences(c);
    }

    // Every reference of the controller points at an object (or the component of one) that
    // the scene still holds.
    bool checkReferences(Buttonevents& c) {
        liveObjects_.clear();
        liveComponents_.clear();
        stack_.clear();
        for (const auto& root : engine().roots()) stack_.push_back(root.get());
        while (!stack_.empty()) {
            GameObject* o = stack_.back();
            stack_.pop_back();
            if (o->destroyed()) continue;
            liveObjects_.push_back(o);
            for (const auto& comp : o->components()) liveComponents_.push_back(comp.get());
            for (const auto& child : o->children()) stack_.push_back(child.get());
        }
        std::sort(liveObjects_.begin(), liveObjects_.end());
        std::sort(liveComponents_.begin(), liveComponents_.end());
        auto holds = [](const auto& sorted, const void* p) {
            return std::binary_search(sorted.begin(), sorted.end(), p);
        };
        for (const FieldInfo& f : c.type().fields) {
            const void* target = nullptr;
            bool live = true;
            if (!f.isReference()) continue;
            target = f.referenced(c);
            live = holds(f.kind == FieldKind::Object ? liveObjects_ : liveComponents_, target);
            // The references no operation uses may stay empty; a set one must be live.
            if (target && !live)
                return fail(std::string(f.name) + " points at something no longer in the scene");
            if (!target && f.flags.required) return fail(std::string(f.name) + " is empty");
        }
        return true;
    }

    std::uint64_t seed_;
    std::uint64_t framesPerLevel_;
    std::mt19937_64 rng_;
    MonkeyHost host_;
    std::unique_ptr<Boot> boot_;

    const LevelEntry* level_ = nullptr;
    std::uint64_t levelFrames_ = 0;
    bool loaded_ = false;        // a scene loaded since we last looked
    bool started_ = false;       // the live level has had its first frame
    bool rewardQueued_ = false;  // a "Reward" waits in the inbox for the next frame
    std::optional<Seen> prev_;

    int visits_ = 0;
    // What the run reached, per level: shows that the soak got into the later states.
    int gameOvers_ = 0, rewards_ = 0, clears_ = 0, mostArrivals_ = 0;
    bool gameOverShown_ = false, clearShown_ = false;
    std::optional<std::int64_t> baseline_;
    std::int64_t lastHeap_ = 0;
    // Scratch space of the reference check, sorted pointers; kept so checks do not allocate.
    std::vector<const void*> liveObjects_;
    std::vector<const void*> liveComponents_;
    std::vector<GameObject*> stack_;
    std::ostringstream summary_;
};

TEST(MonkeySoak, EveryLevelKeepsItsInvariants) {
    const std::uint64_t seed = EnvNumber("PW_SOAK_SEED", kDefaultSeed);
    const std::uint64_t frames = EnvNumber("PW_SOAK_FRAMES", kShortFramesPerLevel);
    Monkey monkey(seed, frames);
    EXPECT_TRUE(monkey.Play());
    std::cout << "monkey seed " << seed << ", " << frames << " frames per level\n"
              << monkey.Summary();
}

}  // namespace
}  // namespace pw
