#pragma once
// The engine's own components: Button, TextLabel and AudioSource. They are registered under
// "Button", "Text" and "AudioSource" like any game component (RegisterEngineComponents), with
// the effects of Tween.h.

#include <functional>
#include <string>
#include <vector>

#include "engine/FieldKinds.h"  // Binding
#include "engine/Object.h"

namespace pw {

class Engine;
class Registry;

class Button : public Component {
public:
    static constexpr std::string_view kTypeName = "Button";
    bool interactable = true;
    std::vector<Binding> onClick;  // scene-file bindings, run before the code listeners
    // Object path from the scene root of the AudioSource played after a click's bindings and
    // listeners; empty for none. Found at click time, as the bindings' targets are, so a button
    // kept across loads clicks with the scene it is in. Played through the engine like any
    // source: silent while its object is hidden (a level puts it below a sound object, so the
    // sound switch silences it), and a switch that turns sound on is heard at once.
    std::string clickSound;
    // The back key (Engine::PressBack) presses this button while it can be clicked: a dialog's
    // "no" or "close", so the key backs out of the dialog as a tap there would.
    bool backKey = false;

    // Listeners added by code at run time (the ad manager's dialog buttons).
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // A tap: does nothing unless the object is active in the hierarchy and the button is
    // interactable; otherwise runs the bindings, then the listeners, in the order added, then
    // plays the click sound. Returns whether it ran. A tap between frames goes through
    // Engine::RunBetweenFrames, so that a scene load an operation asks for is applied once the
    // click is over.
    bool Click();
    bool OnBackPress() override { return backKey && Click(); }

private:
    std::vector<std::function<void()>> listeners_;
};

// The flags of an Object field whose object must carry a button, and which an operation needs.
inline constexpr FieldFlags kRequiredButton{true, Button::kTypeName};

class TextLabel : public Component {
public:
    static constexpr std::string_view kTypeName = "Text";
    std::string text;  // UTF-8
    float fontSize = 36.0f;
    Color color{255, 255, 255, 255};
    std::string align = "center";  // "left", "center" or "right"
};

class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    std::string clip;  // asset path of the sound
    bool loop = false;
    // What the player sees while the sound plays: shown at each Play and hidden cueSeconds of
    // game time later (the clip's length), whether or not the sound switch lets it be heard.
    GameObject* cue = nullptr;
    float cueSeconds = 0.0f;
    // Hands the clip to the engine (Engine::PlayAudio), which decides whether it is heard (only
    // while the object is active in the hierarchy); the back end only plays it. Shows the cue. Also a scene
    // operation: a button or an OnShow plays a jingle with it.
    void Play();

private:
    unsigned cuePlays_ = 0;  // a replay keeps the cue up for its own full length
};

// Runs scene-file bindings in order: each target found by its path at call time, a missing
// target, component or operation skipped (`partywalk check` reports them).
void RunBindings(Engine& engine, const std::vector<Binding>& bindings);

void RegisterEngineComponents(Registry& registry);

}  // namespace pw
