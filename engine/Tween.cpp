/*
 * Animates an object's size, position and alpha from the values captured as it wakes, and
 * registers the effect components with the fields and operations that scene files name. Each frame
 * adds to an elapsed time, turns it into an eased progress and writes the resulting state to the
 * object. Awake has to run before the first OnEnable, because each state is computed from the
 * captured base.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Widgets.h"

namespace pw {

namespace {

constexpr float kShortestPeriod = 1e-3f;  // a period of 0 in a scene must not divide by it

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// Takes off the delay, lets the mode fold the time into a raw progress from 0 to 1, then bends
// that with the ease. An unknown mode acts as pingpong, an unknown ease as smooth.
float Tween::Progress(float seconds) const {
    const float t = seconds - delay;
    if (t <= 0.0f) return 0.0f;
    const float p = std::max(period, kShortestPeriod);
    float raw = 0.0f;
    if (mode == "once") {
        raw = std::min(t / p, 1.0f);
    } else if (mode == "loop") {
        raw = std::fmod(t, p) / p;
    } else {  // pingpong
        // A full cycle lasts two periods: with a period of 1, 1.5 seconds gives c = 1.5 and raw =
        // 0.5, on the way back.
        const float c = std::fmod(t, 2.0f * p) / p;
        raw = c <= 1.0f ? c : 2.0f - c;
    }
    if (ease == "linear") return raw;
    if (ease == "out") return 1.0f - (1.0f - raw) * (1.0f - raw);
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * raw);
}

void Tween::Awake() {
    const GameObject& o = gameObject();
    baseSize_ = o.visual.size;
    basePosition_ = o.localPosition;
    baseColor_ = o.visual.color;
}

void Tween::OnEnable() {
    elapsed_ = 0.0f;
    apply(Progress(0.0f));
}

void Tween::Update() {
    if (runsWhileShown && !runsWhileShown->activeInHierarchy()) return;
    elapsed_ += engine().deltaTime();
    apply(Progress(elapsed_));
    if (hideAtEnd && mode == "once" && elapsed_ >= delay + period) gameObject().SetActive(false);
}

void Tween::Play() {
    GameObject& o = gameObject();
    if (o.activeSelf()) OnEnable();  // already shown: only start over
    else o.SetActive(true);
}

void Tween::apply(float e) {
    GameObject& o = gameObject();
    const float scale = Lerp(scaleFrom, scaleTo, e);
    // Scaled from the captured size, not the current one, so frames don't compound.
    o.visual.size = baseSize_ * scale;
    o.localPosition = basePosition_ + Vec3(moveX * e, moveY * e, 0.0f);
    const float alpha = std::clamp(Lerp(alphaFrom, alphaTo, e), 0.0f, 1.0f);
    if (whole) {
        o.visual.opacity = alpha;
        return;
    }
    // Only a picture fades: giving a bare container a colour would make it one.
    if (!baseColor_ && o.visual.sprite.empty()) return;
    Color c = baseColor_.value_or(Color{});
    // Scales the scene's own alpha: 200 at 0.5 gives 100. The clamp above keeps the result within
    // a byte.
    c.a = std::uint8_t(std::lround(float(c.a) * alpha));
    o.visual.color = c;
}

// Runs a copy, as an operation may change the list being walked.
void OnShow::OnEnable() { RunBindings(engine(), std::vector<Binding>(run)); }

void Toggle::Show() { gameObject().SetActive(true); }
void Toggle::Hide() { gameObject().SetActive(false); }
void Toggle::Flip() { gameObject().SetActive(!gameObject().activeSelf()); }

void RegisterEffects(Registry& registry) {
    registry.Add<Tween>({"Tween"})
        .PW_FIELD(Tween, period)
        .PW_FIELD(Tween, delay)
        .PW_FIELD(Tween, mode)
        .PW_FIELD(Tween, ease)
        .PW_FIELD(Tween, scaleFrom)
        .PW_FIELD(Tween, scaleTo)
        .PW_FIELD(Tween, alphaFrom)
        .PW_FIELD(Tween, alphaTo)
        .PW_FIELD(Tween, moveX)
        .PW_FIELD(Tween, moveY)
        .PW_FIELD(Tween, hideAtEnd)
        .PW_FIELD(Tween, whole)
        .PW_FIELD(Tween, runsWhileShown)
        .PW_OP(Tween, Play);
    registry.Add<Toggle>({"Toggle"}).PW_OP(Toggle, Show).PW_OP(Toggle, Hide).PW_OP(Toggle, Flip);
    registry.Add<OnShow>({"OnShow"}).PW_FIELD(OnShow, run);
}

}  // namespace pw
