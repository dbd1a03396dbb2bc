// The level controller's behaviour. Which walker, stage, transition or find target does what
// is in level/Tables.h; this file holds the loops that run those rows.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Level start
//   [SECTION] The frame
//   [SECTION] Walk paths
//   [SECTION] Move and switch operations
//   [SECTION] Walk and display operations
//   [SECTION] Find operations
//   [SECTION] Pause, resume, audio switches, menu
//   [SECTION] Time-extension reward

#include "level/Buttonevents.h"

#include <charconv>  // to_chars: the countdown text is built without allocating
#include <cstdint>
#include <limits>

#include "ads/AdEmpty.h"
#include "engine/Draw.h"
#include "engine/Engine.h"
#include "level/Tables.h"
#include "shell/PLAY.h"  // kMenuSceneName

namespace pw {

using namespace level;

// [SECTION] Helpers

namespace {

void setShown(Buttonevents& self, ObjectField object, bool shown) {
    (self.*object)->SetActive(shown);
}

// The Button is looked up on the object at each use, as the scene may swap it.
void setInteractable(Buttonevents& self, ObjectField object, bool interactable) {
    (self.*object)->GetComponent<Button>()->interactable = interactable;
}

bool counterInRange(int counter) { return counter >= 0 && counter <= kStackingMax; }

}  // namespace

void Buttonevents::setBar(bool interactable) {
    for (ObjectField b : kBar) setInteractable(*this, b, interactable);
}

// [SECTION] Level start

void Buttonevents::Start() {
    characterStackingValue = 0;
    toggleSwkTiming = 0.0f;
    toggleSwkBool = false;
    Timer = kCountdownStart;
    scenesDetermine = 2;
    belowDetermine = 1;
    Music = true;
    Sound = true;
}

// [SECTION] The frame

// Level gate, countdown, walk branch, transitions; the countdown text in every frame.
void Buttonevents::Update() {
    if (buttonPaused->activeSelf() || clearance->activeSelf()) {
        if (Timer <= 0.0f) {
            gameOver();
        } else if (buttonPaused->activeSelf() != clearance->activeSelf()) {
            // Only one of the two open: the countdown runs. Both open: it holds.
            Timer -= engine().deltaTime();
        }

        if (scenesDetermine == belowDetermine) {
            for (const WalkerRow& row : kWalkers) runWalker(row, WalkPath::Expected);
        } else if (playerif) {
            for (const WalkerRow& row : kWalkers) runWalker(row, WalkPath::Failed);
        } else {
            plainMove();
        }
        runTransitions();
    }
    writeCountdown();
}

void Buttonevents::gameOver() {
    GameOver->SetActive(true);
    const WalkerRow* row = walkerOf(belowDetermine);
    if (row) this->*row->moving = false;
    buttonPaused->SetActive(false);
    setShown(*this, row ? row->walkButton : kFallbackWalkButton, false);
    setBar(false);
}

// No centre wait, no exit line: the current walker goes on right while any move flag is set.
void Buttonevents::plainMove() {
    bool anyMoving = false;
    for (auto flag : kAnyMoving) anyMoving = anyMoving || this->*flag;
    if (anyMoving) {
        if (const WalkerRow* row = walkerOf(belowDetermine)) step(*row);
    } else {
        for (const WalkerRow& row : kWalkers) this->*row.speed = 0.0f;
    }
}

void Buttonevents::runTransitions() {
    for (const SwitchRow& row : kSwitches) {
        if (!(this->*row.pending)) continue;
        float& counted = this->*row.counted;
        if (static_cast<double>(counted) >= kTransitionLength) {
            setShown(*this, row.showsAtEnd, true);
            if (!row.logAtEnd.empty()) engine().log().Write(row.logAtEnd);
            background2->SetActive(false);
            counted = 0.0f;
            this->*row.pending = false;
        } else {
            counted += engine().deltaTime();
        }
    }
}

// "倒计时" + whole seconds truncated toward zero + "秒!", rewritten in the label's own buffer.
void Buttonevents::writeCountdown() {
    char digits[16];
    // Truncation toward zero; a value no int32 holds (NaN, a Timer set from outside to 1e30)
    // saturates instead of being undefined.
    const float t = Timer;
    const std::int32_t seconds = t != t               ? 0
                                 : t >= 2147483648.0f ? INT32_MAX
                                 : t <= -2147483648.0f ? INT32_MIN
                                                       : static_cast<std::int32_t>(t);
    const char* end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
    std::string& text = jiLiTimeText->text;
    text.assign("倒计时");
    text.append(digits, static_cast<std::size_t>(end - digits));
    text.append("秒!");
}

// [SECTION] Walk paths

// One walker in one frame: walk in, stand at the centre line, walk out, exit.
void Buttonevents::runWalker(const WalkerRow& row, WalkPath path) {
    GameObject& picture = *(this->*row.picture);
    bool& moving = this->*row.moving;
    float& speed = this->*row.speed;

    if (picture.localPosition.x < kCentreLine) {
        if (moving) {
            step(row);
        } else {
            speed = 0.0f;
        }
        return;
    }
    if (this->*row.centreWait) {
        if (row.clearsMoveFlagWhileWaiting) moving = false;
        float& waited = this->*row.centreWaitTime;
        if (waited >= kCentreWait) {
            endCentreWait(row, path);
        } else {
            waited += engine().deltaTime();
        }
        return;
    }
    if (moving) {
        step(row);
        if (picture.localPosition.x >= kExitLine) exitWalk(row, path);
        return;
    }
    speed = 0.0f;
}

// The cue: an expected walk reveals the companion, a failed one plays the fail sound.
void Buttonevents::endCentreWait(const WalkerRow& row, WalkPath path) {
    if (path == WalkPath::Expected) {
        setShown(*this, row.cueHides, false);
        setShown(*this, row.cueShows, true);
    }
    this->*row.centreWaitTime = 0.0f;
    this->*row.centreWait = false;
    this->*row.moving = true;
    buttonMusicControl->SetActive(false);
    (path == WalkPath::Expected ? this->*row.cueSound : failSound)->Play();
}

void Buttonevents::exitWalk(const WalkerRow& row, WalkPath path) {
    this->*row.moving = false;
    GameObject& picture = *(this->*row.picture);
    Vec3 position = picture.localPosition;
    position.x -= row.moveBack;
    picture.localPosition = position;

    if (path == WalkPath::Expected) {
        for (const Step& s : row.arrival) {
            switch (s.kind) {
                case StepKind::Show: setShown(*this, s.object, true); break;
                case StepKind::Hide: setShown(*this, s.object, false); break;
                case StepKind::Lock: setInteractable(*this, s.object, false); break;
                case StepKind::Call: (this->*s.call)(); break;
                case StepKind::Arrival:
                    // Saturates: a counter set to the top (sim, the inspector) stays out of
                    // range there instead of overflowing.
                    if (characterStackingValue < std::numeric_limits<int>::max()) ++characterStackingValue;
                    break;
                case StepKind::Count: break;
            }
        }
        return;
    }

    buttonMusicControl->SetActive(true);
    setShown(*this, row.walkButton, true);
    if (counterInRange(characterStackingValue)) {
        for (const StageRow& stage : kStages) setShown(*this, stage.marker, true);
        // Every walker, Yj included, hands the bar back: a locked bar after a failed walk
        // would leave nothing to tap but pause.
        setBar(true);
    }
    playerif = false;
}

// [SECTION] Move and switch operations

// One step right by frame time x speed; the local z becomes 0.
void Buttonevents::step(const WalkerRow& row) {
    this->*row.speed = kWalkSpeed;
    (this->*row.move)();
}

namespace {
void moveRight(GameObject& picture, float speed, float dt) {
    const Vec3 p = picture.localPosition;
    picture.localPosition = Vec3{p.x + dt * speed, p.y, 0.0f};
}
}  // namespace

void Buttonevents::Move() { moveRight(*imageTs, playTsSpeed, engine().deltaTime()); }
void Buttonevents::SwkMove() { moveRight(*imageSwk, playSwkSpeed, engine().deltaTime()); }
void Buttonevents::ZbjMove() { moveRight(*imageZbj, playZbjSpeed, engine().deltaTime()); }
void Buttonevents::CeMove() { moveRight(*imageCe, playCeSpeed, engine().deltaTime()); }
void Buttonevents::YjMove() { moveRight(*imageYj, playYjSpeed, engine().deltaTime()); }

void Buttonevents::beginTransition(const SwitchRow& row) {
    scenesDetermine = row.storesScene;
    this->*row.pending = true;
    setShown(*this, row.hides, false);
    background2->SetActive(true);
}

void Buttonevents::SwkSwitch() { beginTransition(kSwitches[std::size_t(Switch::Swk)]); }
void Buttonevents::ZbjSwitch() { beginTransition(kSwitches[std::size_t(Switch::Zbj)]); }
void Buttonevents::CeSwitch() { beginTransition(kSwitches[std::size_t(Switch::Ce)]); }
void Buttonevents::YjSwitch() { beginTransition(kSwitches[std::size_t(Switch::Yj)]); }
void Buttonevents::XtqSwitch() { beginTransition(kSwitches[std::size_t(Switch::Xtq)]); }

// [SECTION] Walk and display operations

void Buttonevents::walk(const WalkerRow& row) {
    this->*row.speed = kWalkSpeed;
    this->*row.moving = true;
    belowDetermine = row.code;
    this->*row.centreWait = true;
    playerif = true;
    setShown(*this, row.walkButton, false);
    setBar(false);
    if (const StageRow* stage = stageOf(scenesDetermine)) setShown(*this, stage->marker, false);
}

void Buttonevents::ButtonTs() { walk(walker(Walker::Ts)); }
void Buttonevents::ButtonSwk() { walk(walker(Walker::Swk)); }
void Buttonevents::ButtonZbj() { walk(walker(Walker::Zbj)); }
void Buttonevents::ButtonCe() { walk(walker(Walker::Ce)); }
void Buttonevents::ButtonYj() { walk(walker(Walker::Yj)); }

// Shows the row's walker in place of the current one and makes it current.
void Buttonevents::display(const WalkerRow& row) {
    setShown(*this, row.picture, true);
    if (const WalkerRow* previous = walkerOf(belowDetermine))
        setShown(*this, previous->picture, previous == &row);
    belowDetermine = row.code;
}

void Buttonevents::TsDisplay() { display(walker(Walker::Ts)); }
void Buttonevents::SwkDisplay() { display(walker(Walker::Swk)); }
void Buttonevents::ZbjDisplay() { display(walker(Walker::Zbj)); }
void Buttonevents::CeDisplay() { display(walker(Walker::Ce)); }
void Buttonevents::YjDisplay() { display(walker(Walker::Yj)); }
void Buttonevents::XtqDisplay() {}

// [SECTION] Find operations

void Buttonevents::find(const FindRow& row) {
    setShown(*this, row.target, false);
    setShown(*this, row.walkButton, true);
    setInteractable(*this, &Buttonevents::buttonPaused, true);
    setShown(*this, row.marker, true);
    const bool inRange = counterInRange(characterStackingValue);
    if (inRange) setShown(*this, row.barButton, true);
    if (row.clearsLevel) {
        clearance->SetActive(true);
        setBar(false);
        openTgSound->Play();
    } else if (inRange) {
        setBar(true);
    }
}

void Buttonevents::ButtonFindSwk() { find(kFinds[std::size_t(Companion::Swk)]); }
void Buttonevents::ButtonFindZbj() { find(kFinds[std::size_t(Companion::Zbj)]); }
void Buttonevents::ButtonFindCe() { find(kFinds[std::size_t(Companion::Ce)]); }
void Buttonevents::ButtonFindYj() { find(kFinds[std::size_t(Companion::Yj)]); }
void Buttonevents::ButtonFindXtq() { find(kFinds[std::size_t(Companion::Xtq)]); }

// [SECTION] Pause, resume, audio switches, menu

void Buttonevents::ButtonPaused() {
    const WalkerRow* row = walkerOf(belowDetermine);
    if (row) this->*row->moving = false;
    buttonStop->SetActive(true);
    buttonPaused->SetActive(false);
    setShown(*this, row ? row->walkButton : kFallbackWalkButton, false);
    setBar(false);
}

namespace {
bool Shown(const GameObject* o) { return o && !o->destroyed() && o->activeInHierarchy(); }
}  // namespace

// Whether a tap on the pause button would pause: shown, not locked, and not under a panel that
// shields what lies below it (the level-clear panel's).
bool Buttonevents::pauseButtonLive() const {
    if (!Shown(buttonPaused)) return false;
    const Button* button = buttonPaused->GetComponent<Button>();
    if (!button) return true;
    const Vec3 at = buttonPaused->worldPosition();
    const CanvasRect rect = VisualRect(buttonPaused->visual, {at.x, at.y});
    const Vec2 centre{rect.left + rect.width * 0.5f, rect.bottom + rect.height * 0.5f};
    return HitTest(engine().roots(), centre) == button;
}

bool Buttonevents::OnBackPress() {
    if (pauseButtonLive())
        ButtonPaused();
    else if (Shown(buttonStop))
        ButtonGoon();
    return true;  // in a level the key never asks to quit
}

void Buttonevents::OnApplicationPause(bool paused) {
    if (paused && pauseButtonLive()) ButtonPaused();
}

// Restarts the current walker only right of -694, so one standing at its start stays put.
void Buttonevents::ButtonGoon() {
    const WalkerRow* row = walkerOf(belowDetermine);
    if (!row) {
        buttonStop->SetActive(false);
        buttonPaused->SetActive(true);
        return;
    }
    if ((this->*row->picture)->localPosition.x > kResumeAbove) this->*row->moving = true;
    buttonStop->SetActive(false);
    buttonPaused->SetActive(true);
    setShown(*this, row->walkButton, true);
    if (row->resumeAlsoShows) setShown(*this, row->resumeAlsoShows, true);
    if (counterInRange(characterStackingValue)) setBar(true);
}

// Music and sound are silenced only by hiding the objects that carry them.
void Buttonevents::ButtonMusic() {
    const bool on = !Music;
    buttonMusicFalse->SetActive(!on);
    buttonMusicTrue->SetActive(on);
    buttonMusicControl->SetActive(on);
    Music = on;
}

void Buttonevents::ButtonSound() {
    const bool on = !Sound;
    buttonSoundFalse->SetActive(!on);
    buttonSoundTrue->SetActive(on);
    for (ObjectField o : kSoundObjects) setShown(*this, o, on);
    Sound = on;
}

void Buttonevents::BackToMain() { engine().LoadScene(kMenuSceneName); }

// [SECTION] Time-extension reward

void Buttonevents::AD() {
    engine().log().Write("增加倒计时时间");
    AdEmpty* ads = AdEmpty::Instance;
    if (!ads) return;  // no ad manager in this run: no offer to make
    // The ad manager may outlive this level; a reward paid after it is gone does nothing.
    ads->ShowRewardPanel("是否观看广告增加30秒游戏时间", [level = weakSelf(this)] {
        if (Buttonevents* self = level.get()) self->GrantReward();
    });
}

void Buttonevents::GrantReward() {
    Timer += kRewardSeconds;
    GameOver->SetActive(false);
    ButtonGoon();
}

}  // namespace pw
