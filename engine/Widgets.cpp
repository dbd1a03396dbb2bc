/*
 * Carries out button clicks, sound playback with its timed cue, and scene bindings, and registers
 * the engine's components. A click runs its bindings, then its listeners, then looks up its sound
 * source by path; bindings reach components through operations registered by name.
 */
#include "engine/Widgets.h"

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Tween.h"

namespace pw {

bool Button::Click() {
    GameObject& self = gameObject();
    if (!interactable || self.destroyed() || !self.activeInHierarchy()) return false;
    Engine& e = engine();
    // A copy: an operation may change this button's bindings.
    RunBindings(e, std::vector<Binding>(onClick));
    // Counted after the bindings have run: a listener they add still runs in this click, one added
    // by a listener waits for the next.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, because a listener that adds another can make the vector reallocate and destroy
        // the function being run.
        auto listener = listeners_[i];
        listener();
    }
    GameObject* click = clickSound.empty() ? nullptr : e.FindPath(clickSound);
    if (AudioSource* s = click ? click->GetComponent<AudioSource>() : nullptr) s->Play();
    return true;
}

void AudioSource::Play() {
    engine().PlayAudio(*this);
    if (!cue) return;
    cue->SetActive(true);
    // Numbers this play so that an older timer can't hide the cue early: with cueSeconds 2 and
    // plays at 0 and 1.5, the timer at 2 holds 1, finds 2 and does nothing; the one at 3.5 hides
    // it.
    const unsigned play = ++cuePlays_;
    // Held weakly, since the cue may be destroyed before the timer ends.
    Weak<GameObject> shown = cue->weak();
    engine().StartRoutine(*this, {{cueSeconds, [this, play, shown] {
                                       GameObject* c = shown.get();
                                       if (c && play == cuePlays_) c->SetActive(false);
                                   }}});
}

void RunBindings(Engine& engine, const std::vector<Binding>& bindings) {
    for (const Binding& b : bindings) {
        GameObject* target = engine.FindPath(b.target);
        Component* c = target ? target->GetComponent(b.component) : nullptr;
        const OpInfo* op = c ? c->type().op(b.op) : nullptr;
        if (op && !c->stopped()) op->invoke(*c);
    }
}

void RegisterEngineComponents(Registry& registry) {
    registry.Add<Button>({Button::kTypeName})
        .PW_FIELD(Button, interactable)
        .PW_FIELD(Button, onClick)
        .PW_FIELD(Button, clickSound)
        .PW_FIELD(Button, backKey);
    registry.Add<TextLabel>({TextLabel::kTypeName})
        .PW_FIELD(TextLabel, text)
        .PW_FIELD(TextLabel, fontSize)
        .PW_FIELD(TextLabel, color)
        .PW_FIELD(TextLabel, align);
    registry.Add<AudioSource>({AudioSource::kTypeName})
        .PW_FIELD(AudioSource, clip, kSoundAsset)
        .PW_FIELD(AudioSource, loop)
        .PW_FIELD(AudioSource, cue)
        .PW_FIELD(AudioSource, cueSeconds)
        .PW_OP(AudioSource, Play);
    RegisterEffects(registry);
}

}  // namespace pw
