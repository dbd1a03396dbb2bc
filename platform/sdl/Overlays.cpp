/*
 * Builds the draw items of the overlays and decides what taps and passing time do to them. FakeAd
 * is driven by the caller's clock: Show starts it, Update counts down and ends it, Close or a Tap
 * on its button ends it early, and these endings go through finish, which sends the answer.
 * QuitConfirm only reports what was tapped and leaves the quitting to its caller. Items are
 * appended back to front, backdrops before the captions on them.
 */
#include "platform/sdl/Overlays.h"

#include <cmath>
#include <utility>

#include "platform/sdl/Texts.h"

namespace pw {

namespace {

constexpr std::string_view kAdBackdrop = "art/ui/ad.svg";
constexpr std::string_view kButtonArt = "art/ui/button.svg";
constexpr std::string_view kPanelArt = "art/ui/panel.svg";
constexpr std::string_view kTimerArt = "art/ui/timer.svg";
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kCaption{74, 46, 20, 255};  // dark brown on the panel paper
constexpr Color kPill{0, 0, 0, 140};
constexpr Color kShade{0, 0, 0, 150};
// As wide and as tall as any view gets, so no window shape shows the scene beside a backdrop.
constexpr CanvasRect kWholeCanvas{-kMaxCanvasWidth * 0.5f, -kMaxCanvasHeight * 0.5f, kMaxCanvasWidth,
                                  kMaxCanvasHeight};
// The ad's picture is as tall as the reference canvas; a taller view shows its top and bottom
// colours above and below it.
constexpr CanvasRect kAdArt{-kMaxCanvasWidth * 0.5f, -kCanvasHeight * 0.5f, kMaxCanvasWidth, kCanvasHeight};
constexpr Color kAdTop{0x2a, 0x1f, 0x4a, 255};
constexpr Color kAdBottom{0x5a, 0x2b, 0x6e, 255};

// An empty sprite name makes a plain fill in `color`, which is how the pills, shades and bands are
// drawn.
DrawItem Picture(CanvasRect rect, std::string_view sprite, Color color = kWhite) {
    DrawItem item;
    item.kind = sprite.empty() ? DrawKind::Fill : DrawKind::Sprite;
    item.rect = rect;
    item.sprite = sprite;
    item.color = color;
    return item;
}

DrawItem Caption(CanvasRect rect, const std::string& text, float fontSize, Color color) {
    DrawItem item;
    item.kind = DrawKind::Text;
    item.rect = rect;
    item.color = color;
    item.text = text;
    item.fontSize = fontSize;
    item.align = TextAlign::Center;
    // The item keeps the address of `text`, so callers must pass a string that outlives the items:
    // here members of the overlays or a static, not a temporary.
    item.textKey = &text;
    return item;
}

}  // namespace

void OverlayButton::AppendItems(std::vector<DrawItem>& items, float fontSize) const {
    items.push_back(Picture(rect, kButtonArt));
    items.push_back(Caption(rect, caption, fontSize, kWhite));
}

// [SECTION] FakeAd

FakeAd::FakeAd(Outcome outcome, Answer answer)
    : outcome_(outcome),
      answer_(std::move(answer)),
      title_(kAdTitleText),
      close_{{660.0f, 436.0f, 266.0f, 76.0f}, std::string(kAdCloseText)},
      notice_(kAdNoRewardText) {}

void FakeAd::Show(std::string award, double now) {
    if (shown_) return;
    shown_ = true;
    award_ = std::move(award);
    shownAt_ = now;
    // Sets the countdown text at once, so the first frame does not show one left from an earlier
    // ad.
    Update(now);
}

void FakeAd::Update(double now) {
    // Comes before the shown_ check because the notice runs after the ad has closed.
    if (noticeUntil_ && now >= *noticeUntil_) noticeUntil_.reset();
    if (!shown_) return;
    const double left = kAdSeconds - (now - shownAt_);
    if (left <= 0.0) {
        // With the award "Reward", Outcome::Fail answers "Rewardfail" after the full time.
        // Outcome::None gets as far as finish, which then sends nothing.
        finish(outcome_ == Outcome::Fail ? award_ + "fail" : award_);
        return;
    }
    // Rounded up, so 2.2 seconds left reads 3 and 0.4 reads 1; 0 is not shown because the ad has
    // ended by then.
    countdown_ = std::to_string(int(std::ceil(left))) + std::string(kAdCountdownSuffix);
}

void FakeAd::Close(double now) {
    if (!shown_) return;
    // Closed at 10.0, the notice goes at the first Update at or after 12.0. It is set whatever the
    // outcome, even when no answer is sent.
    noticeUntil_ = now + kNoticeSeconds;
    finish(award_ + "fail");
}

bool FakeAd::Tap(Vec2 point, double now) {
    if (!shown_ || !close_.rect.Contains(point)) return false;
    Close(now);
    return true;
}

void FakeAd::finish(const std::string& message) {
    // Cleared before the answer goes out, so code run by the answer already sees the ad as closed.
    shown_ = false;
    if (outcome_ != Outcome::None && answer_) answer_(message);
}

void FakeAd::AppendItems(std::vector<DrawItem>& items) const {
    // Appended before the ad, so a new ad opened while the notice is up covers it.
    if (noticeShown()) {
        // Low on the bar, as a phone's toast: clear of the panels (their bottom edge is at -320).
        const CanvasRect pill{-420.0f, -490.0f, 840.0f, 96.0f};
        items.push_back(Picture(pill, {}, kPill));
        items.push_back(Caption(pill, notice_, 44.0f, kWhite));
    }
    if (!shown_) return;
    // Half the height a view can have beyond the reference canvas; one such band above the picture
    // and one below fill the tallest view.
    const float band = (kMaxCanvasHeight - kCanvasHeight) * 0.5f;
    items.push_back(Picture({kAdArt.left, kAdArt.bottom + kAdArt.height, kAdArt.width, band}, {}, kAdTop));
    items.push_back(Picture({kAdArt.left, kAdArt.bottom - band, kAdArt.width, band}, {}, kAdBottom));
    items.push_back(Picture(kAdArt, kAdBackdrop));
    const CanvasRect titleBox{-926.0f, 440.0f, 140.0f, 78.0f};
    items.push_back(Picture(titleBox, {}, kPill));
    items.push_back(Caption(titleBox, title_, 40.0f, kWhite));
    // The countdown on the level's timer backdrop, right of its clock.
    const CanvasRect timerBox{226.0f, 436.0f, 400.0f, 86.0f};
    items.push_back(Picture(timerBox, kTimerArt));
    // The text box starts 70 in from the left to clear the clock and ends 20 short of the right
    // edge: 296 to 606 within 226 to 626.
    items.push_back(Caption({timerBox.left + 70.0f, timerBox.bottom, timerBox.width - 90.0f,
                             timerBox.height},
                            countdown_, 38.0f, kWhite));
    close_.AppendItems(items, 40.0f);
}

// [SECTION] QuitConfirm

QuitConfirm::QuitConfirm()
    : title_(kQuitTitleText),
      question_(kQuitQuestionText),
      panel_{-360.0f, -240.0f, 720.0f, 480.0f},  // the panel art's own 3:2
      yes_{{-320.0f, -160.0f, 300.0f, 86.0f}, std::string(kQuitYesText)},
      no_{{20.0f, -160.0f, 300.0f, 86.0f}, std::string(kQuitNoText)} {}

QuitConfirm::Tapped QuitConfirm::Tap(Vec2 point) {
    if (!shown_) return Tapped::Nothing;
    // The buttons are tested first because they lie on the panel, where any other tap does
    // nothing. Quit leaves the overlay shown; only Cancel hides it.
    if (yes_.rect.Contains(point)) return Tapped::Quit;
    if (no_.rect.Contains(point) || !panel_.Contains(point)) {
        shown_ = false;
        return Tapped::Cancel;
    }
    return Tapped::Nothing;
}

void QuitConfirm::AppendItems(std::vector<DrawItem>& items) const {
    if (!shown_) return;
    items.push_back(Picture(kWholeCanvas, {}, kShade));
    items.push_back(Picture(panel_, kPanelArt));
    // The panel art's ribbon spans its top 6 to 96 of 640, here scaled to 480.
    const float scale = panel_.height / 640.0f;
    // The top edge is at 240 and the scale 0.75, so the title's box runs from 168 up to 235.5,
    // over the ribbon.
    const float top = panel_.bottom + panel_.height;
    items.push_back(Caption({panel_.left, top - 96.0f * scale, panel_.width, 90.0f * scale},
                            title_, 40.0f, kWhite));
    items.push_back(Caption({panel_.left, 0.0f, panel_.width, 140.0f}, question_, 56.0f, kCaption));
    yes_.AppendItems(items, 44.0f);
    no_.AppendItems(items, 44.0f);
}

// [SECTION] Turn the phone

void AppendTurnPhoneItems(std::vector<DrawItem>& items) {
    // Static because the caption's item keeps this string's address after the function returns.
    static const std::string text(kTurnPhoneText);
    constexpr Color kLikeTheBars{12, 10, 20, 255};  // one even screen, bars included
    items.push_back(Picture(kWholeCanvas, {}, kLikeTheBars));
    items.push_back(Caption(kWholeCanvas, text, 150.0f, kWhite));
}

}  // namespace pw
