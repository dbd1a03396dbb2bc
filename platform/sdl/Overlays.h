#pragma once
// Screens the desktop back end draws over the scene by itself: the simulated host's rewarded
// ad and the confirm before quitting from the menu. Plain logic on canvas coordinates and real
// time, drawn through the same draw items as the scene, so it runs headless in tests.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Draw.h"

namespace pw {

// A button of an overlay: its box, picture and caption.
struct OverlayButton {
    CanvasRect rect;
    std::string caption;
    void AppendItems(std::vector<DrawItem>& items, float fontSize) const;
};

// The simulated rewarded ad. Shown when the game asks the host for one; after
// kAdSeconds of real time it closes and answers with the award ("Reward"), closed early it
// answers with the award followed by "fail" and says so over the game for kNoticeSeconds. The
// game's time scale is 0 meanwhile, so only real time counts.
class FakeAd {
public:
    enum class Outcome { Reward, Fail, None, Count };  // None: the host never answers
    using Answer = std::function<void(const std::string& message)>;
    static constexpr double kAdSeconds = 3.0;
    static constexpr double kNoticeSeconds = 2.0;

    FakeAd(Outcome outcome, Answer answer);

    void Show(std::string award, double now);  // a second request while shown is ignored
    bool shown() const { return shown_; }
    void Update(double now);                   // ends the ad once its time is up
    void Close(double now);                    // the player leaves early
    // A tap (press and release) at `point`: true when it closed the ad.
    bool Tap(Vec2 point, double now);
    // The "no reward" notice after an early close; it takes no taps.
    bool noticeShown() const { return noticeUntil_.has_value(); }

    const std::string& countdownText() const { return countdown_; }
    void AppendItems(std::vector<DrawItem>& items) const;

private:
    void finish(const std::string& message);

    Outcome outcome_;
    Answer answer_;
    bool shown_ = false;
    std::string award_;
    double shownAt_ = 0.0;
    std::string countdown_;
    std::string title_;
    OverlayButton close_;
    std::string notice_;
    std::optional<double> noticeUntil_;
};

// "Quit the game?" over the menu, its title on the panel's ribbon: "退出" quits; "取消", a tap
// beside the panel or Esc again goes back.
class QuitConfirm {
public:
    enum class Tapped { Nothing, Quit, Cancel, Count };

    QuitConfirm();
    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    bool shown() const { return shown_; }
    Tapped Tap(Vec2 point);  // hides the overlay on Cancel
    void AppendItems(std::vector<DrawItem>& items) const;

private:
    bool shown_ = false;
    std::string title_;
    std::string question_;
    CanvasRect panel_;
    OverlayButton yes_;
    OverlayButton no_;
};

// Shown instead of the scene on a portrait screen, where the canvas would be a thin strip: the
// request to turn the phone, large enough to read across a narrow screen.
void AppendTurnPhoneItems(std::vector<DrawItem>& items);

}  // namespace pw
