/*
 * Checks buttons, audio sources, component registration and object lookup by loading small JSON
 * scenes into a World and acting on what they hold. Probes, listeners and the audio hook append to
 * one shared journal, so the order of unlike events can be read from a single list. Take hands
 * back what has gathered and empties it, which is why it is often called before a step as well as
 * after. Objects are found by name or path, so the strings in the scenes and in the tests must
 * agree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/headless/RecordingAudio.h"
#include "tests/engine/EngineTestKit.h"
#include "tests/lib/Watch.h"

namespace pw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Go pokes Target through a scene binding; Panel holds a second button. Both click with Sound.
constexpr const char* kButtons = R"({ "objects": [
  { "name": "Target", "components": [ { "type": "Probe" } ] },
  { "name": "Go", "components": [ { "type": "Button", "clickSound": "Sound", "onClick": [
      { "target": "Target", "component": "ProbeToo", "op": "Poke" } ] } ] },
  { "name": "Panel", "children": [ { "name": "Inner", "components": [
      { "type": "Button", "clickSound": "Sound" } ] } ] },
  { "name": "Sound", "components": [ { "type": "AudioSource", "clip": "sounds/fail.ogg" } ] }
] })";

// Target and Sound have the same names as in kButtons but another label and clip, so the journal
// tells which scene's object was reached. There is no Go here: the button has to be carried over
// from the first scene.
constexpr const char* kOther = R"({ "objects": [
  { "name": "Target", "components": [ { "type": "Probe", "label": "new" } ] },
  { "name": "Sound", "components": [ { "type": "AudioSource", "clip": "sounds/other.ogg" } ] }
] })";

TEST(Button, RunsBindingsThenListenersInOrderThenClicks) {
    World w({{"b", kButtons}});
    Watch watch(w.engine());
    // The hook writes to the same journal as the probe and the listeners, otherwise their order
    // against the sound could not be compared.
    watch.onAudioPlay = [](AudioSource& s) { journal.push_back("play " + s.clip); };
    w.Load("b");
    // Loading wakes the probe, which leaves entries of its own; they are dropped here so that the
    // next Take holds the click alone.
    w.Take();
    Button& go = w.Get<Button>("Go");
    go.AddListener([] { journal.push_back("listener 1"); });
    go.AddListener([] { journal.push_back("listener 2"); });
    EXPECT_EQ(go.listenerCount(), 2u);
    EXPECT_TRUE(go.Click());
    EXPECT_THAT(w.Take(),
                ElementsAre("Target.Poke", "listener 1", "listener 2", "play sounds/fail.ogg"));
    // A listener that takes the sound away silences this click already.
    go.AddListener([&] { go.clickSound.clear(); });
    // The third listener writes nothing itself. The missing "play" entry shows that clickSound is
    // read after the listeners have run, not before.
    EXPECT_TRUE(go.Click());
    EXPECT_THAT(w.Take(), ElementsAre("Target.Poke", "listener 1", "listener 2"));
}

TEST(Button, ClickDoesNothingUnlessActiveInHierarchyAndInteractable) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers; each
        // receives the World built for its own case.
        void (*arrange)(World&);
    };
    const Case cases[] = {
        {"not interactable", [](World& w) { w.Get<Button>("Panel/Inner").interactable = false; }},
        {"own object hidden", [](World& w) { w.At("Panel/Inner").SetActive(false); }},
        {"parent hidden", [](World& w) { w.At("Panel").SetActive(false); }},
        {"object destroyed", [](World& w) { w.engine().Destroy(w.At("Panel/Inner")); }},
    };
    for (const Case& c : cases) {
        World w({{"b", kButtons}});
        int plays = 0;
        Watch watch(w.engine());
        watch.onAudioPlay = [&](AudioSource&) { ++plays; };
        w.Load("b");
        // Looked up before the case is arranged and used after it. The destroyed case depends on
        // Destroy leaving the component in memory until destruction is flushed, so no flush or
        // frame may come between.
        Button& inner = *w.engine().FindPath("Panel/Inner")->GetComponent<Button>();
        int runs = 0;
        inner.AddListener([&] { ++runs; });
        c.arrange(w);
        EXPECT_FALSE(inner.Click()) << c.what;
        EXPECT_EQ(runs, 0) << c.what;
        EXPECT_EQ(plays, 0) << c.what << ": no click either";
    }
}

// The button stores names, not pointers: after the scene change the same button pokes the new
// Target and plays the new Sound.
TEST(Button, BindingsAndTheClickResolveTheirObjectsAtClickTime) {
    World w({{"b", kButtons}, {"other", kOther}});
    Watch watch(w.engine());
    watch.onAudioPlay = [](AudioSource& s) { journal.push_back("play " + s.clip); };
    w.Load("b");
    GameObject& go = w.At("Go");
    // Keeps Go through the load of the second scene; without it the reference would outlive its
    // object.
    w.engine().DontDestroyOnLoad(go);
    w.Load("other");
    w.Take();
    EXPECT_TRUE(go.GetComponent<Button>()->Click());
    // "new" is the label given in kOther. A probe with a label reports that in place of its
    // object's name.
    EXPECT_THAT(w.Take(), ElementsAre("new.Poke", "play sounds/other.ogg"));
    // With no target left the binding is skipped, with no sound the click; the listeners run.
    w.engine().Destroy(w.At("Target"));
    w.engine().Destroy(w.At("Sound"));
    // Completes the destruction before the click, so that neither name leads to an object any
    // more.
    w.engine().FlushDestroyed();
    w.Take();
    go.GetComponent<Button>()->AddListener([] { journal.push_back("listener"); });
    // Still true: the result says that the button could be clicked, not that its binding or sound
    // found an object.
    EXPECT_TRUE(go.GetComponent<Button>()->Click());
    EXPECT_THAT(w.Take(), ElementsAre("listener"));
}

TEST(Button, ListenersMayAddListenersAndAskForLoadsDuringAClick) {
    World w({{"b", kButtons}, {"other", kOther}});
    w.Load("b");
    w.Take();
    Button& go = w.Get<Button>("Go");
    go.AddListener([&] {
        // Sixteen additions are enough to make a growing list move its storage while the click is
        // still going through it.
        for (int i = 0; i < 16; ++i) go.AddListener([] { journal.push_back("late"); });
        w.engine().LoadScene("other");
        // Records the active scene straight after the request. "b" here proves that LoadScene did
        // not switch scenes under the running listener.
        journal.push_back(w.engine().activeSceneName());
    });
    bool clicked = false;
    // The load waits for the click to be over, then applies before RunBetweenFrames returns.
    EXPECT_TRUE(w.engine().RunBetweenFrames([&] {
        // The result is kept in a local because go belongs to scene "b" and is gone once the load
        // has been applied.
        clicked = go.Click();
        journal.push_back(w.engine().hasPendingLoad() ? "pending" : "none");
    }));
    EXPECT_TRUE(clicked);
    const std::vector<std::string> seen = w.Take();
    ASSERT_GE(seen.size(), 3u);
    // "pending" in third place also shows that no late listener ran in this click, since its entry
    // would have come before. Entries after the third are left open, because waking the new
    // scene's probe adds more.
    EXPECT_THAT(std::vector<std::string>(seen.begin(), seen.begin() + 3), ElementsAre("Target.Poke", "b", "pending"));
    EXPECT_FALSE(w.engine().hasPendingLoad());
    EXPECT_EQ(w.engine().activeSceneName(), "other");
}

// A dialog's "no": the back key presses it while it could be tapped, and passes otherwise.
TEST(Button, TheBackKeyPressesAButtonMarkedForIt) {
    struct Case {
        const char* what;
        bool backKey, interactable, shown;
        bool taken;
    };
    // Each refused row switches off one condition and keeps the other two, so a failure points at
    // the condition that was ignored.
    const Case cases[] = {
        {"marked, shown", true, true, true, true},
        {"not marked", false, true, true, false},
        {"marked, not interactable", true, false, true, false},
        {"marked, hidden", true, true, false, false},
    };
    for (const Case& c : cases) {
        World w({{"b", kButtons}});
        w.Load("b");
        Button& inner = w.Get<Button>("Panel/Inner");
        int runs = 0;
        inner.AddListener([&] { ++runs; });
        inner.backKey = c.backKey;
        inner.interactable = c.interactable;
        // Hides the parent and not the button, so the key has to look at the whole hierarchy.
        w.At("Panel").SetActive(c.shown);
        EXPECT_EQ(w.engine().PressBack(), c.taken) << c.what;
        EXPECT_EQ(runs, c.taken ? 1 : 0) << c.what;
    }
}

// What is heard is the engine's to say: loops of shown objects (below a shown parent), in
// hierarchy order; a one-shot reaches the output only while its object is shown.
TEST(AudioSource, TheEngineSaysWhatIsHeard) {
    World w({{"s", R"({ "objects": [
      { "name": "Music", "components": [ { "type": "AudioSource", "clip": "sounds/music.ogg", "loop": true } ] },
      { "name": "Panel", "active": false, "children": [
          { "name": "Muted", "components": [ { "type": "AudioSource", "clip": "sounds/other.ogg", "loop": true } ] } ] },
      { "name": "Silent", "components": [ { "type": "AudioSource", "loop": true } ] },
      { "name": "Fail", "components": [ { "type": "AudioSource", "clip": "sounds/fail.ogg" } ] } ] })"}});
    w.Load("s");
    std::vector<AudioSource*> loops;
    auto clips = [&] {
        // The same vector is passed on each call and must be refilled, not appended to: a leftover
        // music entry would break the second check.
        w.engine().CollectAudibleLoops(loops);
        std::vector<std::string> out;
        for (const AudioSource* a : loops) out.push_back(a->clip);
        return out;
    };
    // Of the four sources one is left: Muted lies below a hidden panel, Silent has no clip and
    // Fail does not loop.
    EXPECT_THAT(clips(), ElementsAre("sounds/music.ogg"));
    w.At("Music").SetActive(false);
    w.At("Panel").SetActive(true);
    EXPECT_THAT(clips(), ElementsAre("sounds/other.ogg"));
    w.At("Music").SetActive(true);
    // Music was shown again last and still comes first, so the order is that of the scene and not
    // that of activation.
    EXPECT_THAT(clips(), ElementsAre("sounds/music.ogg", "sounds/other.ogg"));

    RecordingAudio audio(w.engine());
    w.engine().SetAudioOutput(&audio);
    AudioSource& fail = w.Get<AudioSource>("Fail");
    w.At("Fail").SetActive(false);
    fail.Play();
    EXPECT_TRUE(audio.plays.empty());
    EXPECT_FALSE(w.engine().Audible(fail));
    w.At("Fail").SetActive(true);
    fail.Play();
    EXPECT_EQ(audio.plays.size(), 1u);
    w.engine().SetAudioOutput(nullptr);
}

TEST(AudioSource, PlayReachesTheHookAndTheOutputWithItsFrame) {
    World w({{"b", kButtons}});
    RecordingAudio audio(w.engine());
    w.engine().SetAudioOutput(&audio);
    std::vector<std::string> heard;
    Watch watch(w.engine());
    watch.onAudioPlay = [&](AudioSource& s) { heard.push_back(s.clip); };
    w.Load("b");
    AudioSource& sound = w.Get<AudioSource>("Sound");
    sound.Play();
    w.engine().Frame(0.02f);
    w.engine().Frame(0.02f);
    sound.Play();
    EXPECT_THAT(heard, ElementsAre("sounds/fail.ogg", "sounds/fail.ogg"));
    ASSERT_EQ(audio.plays.size(), 2u);
    EXPECT_EQ(audio.plays[0].source, &sound);
    // The frame number counts the Frame calls so far: none before the first play gives 0, two
    // before the second give 2.
    EXPECT_EQ(audio.plays[0].frame, 0u);
    EXPECT_EQ(audio.plays[1].frame, 2u);
    EXPECT_EQ(audio.plays[1].clip, "sounds/fail.ogg");
}

TEST(EngineComponents, RegisterTheirNamesFieldsInOrder) {
    Registry r;
    RegisterEngineComponents(r);
    // Lists the field names as registered. ElementsAre compares order and length, so adding,
    // removing or moving a field of a listed type needs a change here too.
    auto names = [](const TypeInfo* t) {
        std::vector<std::string> out;
        for (const auto& f : t->fields) out.emplace_back(f.name);
        return out;
    };
    ASSERT_NE(r.Find("Button"), nullptr);
    EXPECT_THAT(names(r.Find("Button")), ElementsAre("interactable", "onClick", "clickSound", "backKey"));
    EXPECT_THAT(names(r.Find("Text")), ElementsAre("text", "fontSize", "color", "align"));
    EXPECT_THAT(names(r.Find("AudioSource")), ElementsAre("clip", "loop", "cue", "cueSeconds"));
    EXPECT_EQ(r.Find("AudioSource")->field("cue")->kind, FieldKind::Object);
    EXPECT_NE(r.Find("AudioSource")->op("Play"), nullptr);
    EXPECT_NE(r.Find("Toggle")->op("Flip"), nullptr);
    ASSERT_NE(r.Find("Tween"), nullptr);
    EXPECT_NE(r.Find("Tween")->op("Play"), nullptr);
    ASSERT_NE(r.Find("Toggle"), nullptr);
    EXPECT_NE(r.Find("Toggle")->op("Hide"), nullptr);
    EXPECT_EQ(r.Find("Button")->field("onClick")->kind, FieldKind::Bindings);
    EXPECT_EQ(r.Find("Text")->field("color")->kind, FieldKind::Color);
    EXPECT_EQ(r.Find("Nope"), nullptr);
}

TEST(Registry, OneTypeUnderSeveralNames) {
    World w({{"s", R"({ "objects": [ { "name": "A", "components": [ { "type": "ProbeToo" } ] } ] })"}});
    const TypeInfo* t = w.registry().Find("Probe");
    EXPECT_EQ(w.registry().Find("ProbeToo"), t);
    w.Load("s");
    // The component was made as "ProbeToo" and is found under either name, because both lead to
    // the same TypeInfo. It still remembers the name that its scene used.
    Component& c = *w.At("A").GetComponent("Probe");
    EXPECT_EQ(&c, w.At("A").GetComponent("ProbeToo"));
    EXPECT_EQ(c.typeName(), "ProbeToo");
    EXPECT_EQ(&c.type(), t);
    EXPECT_EQ(w.At("A").GetComponent("Button"), nullptr);
    // Fields and operations reach the instance through the one registration.
    t->field("count")->get<int>(c) = 9;
    // The cast holds because the type was compared above; reading the member directly proves that
    // the field accessor wrote to the instance and not to a copy.
    EXPECT_EQ(static_cast<Probe&>(c).count, 9);
    w.Take();
    t->op("Poke")->invoke(c);
    EXPECT_THAT(w.Take(), ElementsAre("A.Poke"));
    EXPECT_EQ(t->op("Nope"), nullptr);
}

TEST(Objects, FindByPathAndTag) {
    World w({{"s", R"({ "objects": [
        { "name": "Canvas", "children": [ { "name": "Bar", "children": [ { "name": "Ts", "tag": "walker" } ] } ] },
        { "name": "Other", "tag": "walker" } ] })"}});
    w.Load("s");
    GameObject& ts = w.At("Canvas/Bar/Ts");
    EXPECT_EQ(w.engine().FindPath("/Canvas/Bar/Ts"), &ts);
    EXPECT_EQ(w.At("Canvas").Find("Bar/Ts"), &ts);
    EXPECT_EQ(ts.path(), "Canvas/Bar/Ts");
    // Both Ts and Other carry the tag. Ts wins although it lies two levels deeper, so the search
    // goes down through one root before it turns to the next.
    EXPECT_EQ(w.engine().FindWithTag("walker"), &ts);
    // A path fails when a segment is empty, when it goes on past the last object, or when it does
    // not start at a root: Bar exists, but only below Canvas.
    for (const char* bad : {"", "/", "Canvas/", "Canvas//Ts", "Canvas/Bar/Ts/x", "Bar"})
        EXPECT_EQ(w.engine().FindPath(bad), nullptr) << bad;
    EXPECT_EQ(w.engine().FindWithTag(""), nullptr);
    EXPECT_EQ(w.engine().FindWithTag("none"), nullptr);
}

TEST(Objects, AddRootByCodeWakesLikeALoad) {
    World w({{"s", R"({ "objects": [] })"}});
    w.Load("s");
    const TypeInfo& probe = *w.registry().Find("Probe");
    auto root = std::make_unique<GameObject>(w.engine(), "Made");
    auto child = std::make_unique<GameObject>(w.engine(), "Kid");
    child->AddComponent(probe.create(), probe, probe.names[0]);
    // The child is attached before the root has its component, yet the root's probe wakes first
    // below: waking follows the hierarchy, parent before child, and not the order of building.
    root->AddChild(std::move(child));
    root->AddComponent(probe.create(), probe, probe.names[0]);
    GameObject& made = w.engine().AddRoot(std::move(root));
    EXPECT_THAT(w.Take(), ElementsAre("Made.Awake", "Made.OnEnable", "Kid.Awake", "Kid.OnEnable"));
    // A component added to a running object wakes at once.
    made.AddComponent(probe.create(), probe, probe.names[0]);
    EXPECT_THAT(w.Take(), ElementsAre("Made.Awake", "Made.OnEnable"));
    // A frame of zero length still runs both phases. Every Start comes before the first Update,
    // and the component added late starts ahead of Kid's because it sits on the parent.
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("Made.Start", "Made.Start", "Kid.Start", "Made.Update", "Made.Update",
                                      "Kid.Update"));
}

}  // namespace
}  // namespace pw::test
