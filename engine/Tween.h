#pragma once
// Small effects that scenes set up without game code: Tween animates its object's picture over
// frame time (a pulsing glow, a bouncing hand, a confetti burst), Toggle shows or hides its
// object from a button binding (a hint that goes on the first tap, a badge that a find marks),
// OnShow runs bindings when its object shows. Registered under "Tween", "Toggle" and "OnShow"
// with the engine's other components.

#include <string>
#include <vector>

#include "engine/FieldKinds.h"  // Binding
#include "engine/Object.h"

namespace pw {

class Registry;

// Moves its object's picture between two states, measured in game frame time, for as long as
// the object is shown: hidden, it stands still (the engine updates only shown objects), and
// each showing starts it from the beginning. The state at progress e (0 to 1) is the scene's
// size times a scale between scaleFrom and scaleTo, the scene's position plus e times
// (moveX, moveY), and the scene's opacity times an alpha between alphaFrom and alphaTo.
// Only the object itself changes, not its children, unless `whole` fades the object with
// everything below it (Visual::opacity: a panel that arrives after a moment). A sprite is rasterised afresh for each
// size it is drawn at (and each raster kept), so a scale that keeps changing suits colour
// fills; pictures pulse by alpha and move by offset.
class Tween : public Component {
public:
    float period = 1.0f;  // seconds for one run from the start to the end
    float delay = 0.0f;   // seconds held at the start after each showing
    // "pingpong": to the end and back, again and again; "loop": to the end, then from the start
    // again; "once": to the end and stays there (and hides its object if hideAtEnd).
    std::string mode = "pingpong";
    std::string ease = "smooth";  // "smooth" (eases in and out), "out" (slows down), "linear"
    float scaleFrom = 1.0f;
    float scaleTo = 1.0f;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    float moveX = 0.0f;
    float moveY = 0.0f;
    bool hideAtEnd = false;
    bool whole = false;  // the alpha is the opacity of the object's whole subtree
    // While this object is hidden the tween stands still where it is, and goes on from there
    // when it shows again: a level's hint stops behind its pause and game-over panels, which
    // hide the pause button (the level's own pause leaves the time scale alone). None: runs.
    GameObject* runsWhileShown = nullptr;

    // Shows the object and starts over (a burst played again from a button).
    void Play();

    // The progress after `seconds` of running, 0 to 1, eased. Public for tests.
    float Progress(float seconds) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void apply(float progress);

    float elapsed_ = 0.0f;
    Vec2 baseSize_;
    Vec3 basePosition_;
    std::optional<Color> baseColor_;
};

// Shows or hides its own object, for button bindings.
class Toggle : public Component {
public:
    void Show();
    void Hide();
    // Shows it when hidden, hides it when shown: a switch's own object, which only its button
    // shows and hides, so it keeps the switch's state whatever else shows its parent.
    void Flip();
};

// Runs its bindings each time its object shows: the level-clear panel ticks the badge of the
// companion that joined without a tap.
class OnShow : public Component {
public:
    std::vector<Binding> run;
    void OnEnable() override;
};

void RegisterEffects(Registry& registry);

}  // namespace pw
