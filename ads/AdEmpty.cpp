#include "ads/AdEmpty.h"

#include <array>
#include <utility>

#include "ads/AdRequests.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace pw {

AdEmpty* AdEmpty::Instance = nullptr;
AdEmpty::platformName AdEmpty::platform = AdEmpty::platformName::VIVO;
bool AdEmpty::isCallTestAD = false;

namespace {

// A dialog's path below the ad manager's object.
std::string DialogPath(std::string_view dialog) { return std::string(kDialogPanel) + "/" + std::string(dialog); }
constexpr std::string_view kCanvasName = "CustomCanvas";

constexpr std::array<std::string_view, std::size_t(AdEmpty::platformName::Count)> kPlatformNames{
    "VIVO", "MI", "OPPO"};

// The advertising bridge: the log line first, then the host; the host swallows failures.
void send(Engine& engine, const HostRequestRow& row) {
    if (!row.logLine.empty()) engine.log().Write(row.logLine);
    engine.host().Call(row.method);
}

// The _Static forms reach the host through the live ad manager; without one there is no engine.
void sendStatic(HostRequest id) {
    if (AdEmpty::Instance) send(AdEmpty::Instance->engine(), RowOf(id));
}

// A listener that presses the dialog button on whichever ad manager is live at tap time.
void attachListener(GameObject* buttonObject, void (AdEmpty::*press)()) {
    Button* button = buttonObject ? buttonObject->GetComponent<Button>() : nullptr;
    if (!button) return;
    button->AddListener([press] {
        if (AdEmpty::Instance) (AdEmpty::Instance->*press)();
    });
}

void setActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// [SECTION] Lifecycle

AdEmpty::~AdEmpty() {
    // Tests run many engines in one process: each run starts without an ad manager.
    if (Instance == this) {
        Instance = nullptr;
        platform = platformName::VIVO;
        isCallTestAD = false;
    }
}

void AdEmpty::Awake() {
    Log& log = engine().log();
    log.Write("awake()...");
    if (Instance && Instance != this) {
        // A scene loaded again brings its own copy; the first one stays.
        log.Write("销毁自身");
        engine().Destroy(gameObject());
        return;
    }
    log.Write("赋值自身instance");
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
    // Only this pair is reachable from the host; the inbox drops messages to anything else.
    // Under the name the host sends to, whatever this object is called in the scene.
    engine().inbox().Register(std::string(kAdManagerObject), std::string(kRewardOperation),
                              [self = weakSelf(this)](std::string_view message) {
                                  if (AdEmpty* live = self.get())
                                      live->ReceiveRewardFromAndroid(std::string(message));
                              });
    registeredReceiver_ = true;
    InitTestAD();
}

void AdEmpty::Start() {
    engine().log().SetEnabled(false);
    Init();
}

void AdEmpty::OnDestroy() {
    if (sceneLoadedHandler_ != 0) engine().RemoveSceneLoadedHandler(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
    if (Instance != this) return;
    if (registeredReceiver_) engine().inbox().Unregister(kAdManagerObject, kRewardOperation);
    registeredReceiver_ = false;
    Instance = nullptr;
    platform = platformName::VIVO;
    isCallTestAD = false;
}

std::string_view AdEmpty::PlatformText(platformName p) {
    const auto i = std::size_t(p);
    return i < kPlatformNames.size() ? kPlatformNames[i] : std::string_view("?");
}

void AdEmpty::SetAdTagToTrue() { AdTag = true; }

void AdEmpty::InitTestAD() {
    platform = platformName::VIVO;
    // No text means the host could not be asked: the flag keeps its value (off on the first run).
    if (auto text = engine().host().ReadStaticText(kTestAdField)) isCallTestAD = *text == kTestAdOn;
}

void AdEmpty::Init() {
    if (sceneLoadedHandler_ != 0) engine().RemoveSceneLoadedHandler(sceneLoadedHandler_);
    sceneLoadedHandler_ = engine().AddSceneLoadedHandler([](const std::string&) {});
    AdTag = true;
}

// [SECTION] Requests

void AdEmpty::ADShowKaiPing() { send(engine(), RowOf(HostRequest::KaiPing)); }
void AdEmpty::ADShowKaiPing_Static() { sendStatic(HostRequest::KaiPing); }
void AdEmpty::ADShowBanner() { send(engine(), RowOf(HostRequest::Banner)); }
void AdEmpty::ADShowBanner_Static() { sendStatic(HostRequest::Banner); }

void AdEmpty::ADShowReward(const std::string& award) {
    AdTag = true;
    engine().log().Write(std::string(kRewardLogPrefix) + award);
    engine().host().Call(kRewardMethod, award);
}

void AdEmpty::ADShowNative(bool apply) {
    if (isCallTestAD) {
        engine().log().Write(kTestAdBlocked);
    } else if (platform == platformName::MI || apply) {
        send(engine(), RowOf(HostRequest::Native));
    } else {
        engine().log().Write(kNativeDisabled);
    }
}

void AdEmpty::ADShowNative_Static() { sendStatic(HostRequest::Native); }
void AdEmpty::ADShowNative_IntervalTime() { send(engine(), RowOf(HostRequest::IntervalTime)); }
void AdEmpty::ADShowNative_IntervalTime_Static() { sendStatic(HostRequest::IntervalTime); }
void AdEmpty::ADShowNative_IntervalNumber() { send(engine(), RowOf(HostRequest::IntervalNumber)); }
void AdEmpty::ADShowNative_IntervalNumber_Static() { sendStatic(HostRequest::IntervalNumber); }

void AdEmpty::ADShowChaPing() {
    if (isCallTestAD) {
        engine().log().Write(kTestAdBlocked);
        return;
    }
    send(engine(), RowOf(HostRequest::Native));
}

void AdEmpty::ADShowChaPing_Static() { sendStatic(HostRequest::ChaPing); }
void AdEmpty::ADShowQuit() { send(engine(), RowOf(HostRequest::Quit)); }
void AdEmpty::ADShowQuit_Static() { sendStatic(HostRequest::Quit); }
void AdEmpty::ADShowMoreExciting() { send(engine(), RowOf(HostRequest::MoreExciting)); }
void AdEmpty::ADShowMoreExciting_Static() { sendStatic(HostRequest::MoreExciting); }
void AdEmpty::ADShowMobileType() { send(engine(), RowOf(HostRequest::MobileType)); }
void AdEmpty::ADShowMobileType_Static() { sendStatic(HostRequest::MobileType); }
void AdEmpty::YinSiZhengCe() { send(engine(), RowOf(HostRequest::YinSiZhengCe)); }
void AdEmpty::YinSiZhengCe_Static() { sendStatic(HostRequest::YinSiZhengCe); }

void AdEmpty::ShowAdTestNative() {
    if (isCallTestAD) send(engine(), RowOf(HostRequest::Native));
}

void AdEmpty::Btn_EnableShowBanner() { send(engine(), RowOf(HostRequest::EnableShowBanner)); }
void AdEmpty::Btn_DisableShowBanner() { send(engine(), RowOf(HostRequest::DisableShowBanner)); }
void AdEmpty::Btn_CloseNativeAd() { send(engine(), RowOf(HostRequest::CloseNativeAd)); }
void AdEmpty::SignoutOnlyAccount() { send(engine(), RowOf(HostRequest::SignOutOnlyAccount)); }

// [SECTION] Dialogs

GameObject* AdEmpty::lookUpDialog(Weak<GameObject>& cache, std::string_view path,
                                  void (AdEmpty::*no)(), void (AdEmpty::*yes)()) {
    if (GameObject* cached = cache.get()) return cached;
    GameObject* found = gameObject().Find(path);
    if (!found) return nullptr;
    cache = found->weak();
    // Once per lookup: the cache keeps later calls from adding more listeners.
    attachListener(found->Find("Button_No"), no);
    attachListener(found->Find("Button_Yes"), yes);
    return found;
}

GameObject* AdEmpty::RewardDialog() {
    return lookUpDialog(rewardDialog, DialogPath(kRewardDialogName), &AdEmpty::Btn_No, &AdEmpty::Btn_Yes);
}

GameObject* AdEmpty::LoopDialog() {
    return lookUpDialog(loopDialog, DialogPath(kLoopDialogName), &AdEmpty::Btn_NoLoop, &AdEmpty::Btn_YesLoop);
}

TextLabel* AdEmpty::DialogText() {
    GameObject* dialog = RewardDialog();
    GameObject* label = dialog ? dialog->Find("Text_Dialog") : nullptr;
    return label ? label->GetComponent<TextLabel>() : nullptr;
}

GameObject* AdEmpty::m_Canvas() {
    if (GameObject* cached = canvas.get()) return cached;
    GameObject* found = gameObject().Find(kCanvasName);
    if (!found) found = engine().FindWithTag(kCanvasName);
    if (found) canvas = found->weak();
    return found;
}

void AdEmpty::ShowRewardPanel(const std::string& dialog, std::function<void()> action) {
    AdEmpty& self = target(*this);
    if (dialog.empty()) {
        self.onReward = std::move(action);
        self.ADShowReward(std::string(kRewardAward));
        return;
    }
    if (TextLabel* text = self.DialogText()) text->text = dialog;
    setActive(self.RewardDialog(), true);
    self.onReward = std::move(action);
}

void AdEmpty::ShowRewardPanel(const std::string& dialog) {
    AdEmpty& self = target(*this);
    self.onReward = [dialog] {
        // The first phrase the question names picks the reward; none pays anything here.
        for (std::string_view phrase : kRewardPhrases)
            if (dialog.find(phrase) != std::string::npos) break;
    };
    if (TextLabel* text = self.DialogText()) text->text = dialog;
    setActive(self.RewardDialog(), true);
    self.ADShowReward(std::string(kRewardAward));
}

void AdEmpty::Btn_Yes() {
    AdEmpty& self = target(*this);
    // The game stands still until the host reports on the ad.
    self.engine().SetTimeScale(0.0f);
    setActive(self.RewardDialog(), false);
    self.ADShowReward(std::string(kRewardAward));
}

void AdEmpty::Btn_No() { setActive(target(*this).RewardDialog(), false); }

void AdEmpty::Btn_YesLoop() {
    AdEmpty& self = target(*this);
    self.engine().SetTimeScale(0.0f);
    setActive(self.LoopDialog(), false);
    self.onReward = [] {};
    self.ADShowReward(std::string(kRewardAward));
}

void AdEmpty::Btn_NoLoop() { setActive(target(*this).LoopDialog(), false); }

void AdEmpty::ShowLoopDialog() {
    AdEmpty& self = target(*this);
    if (self.engine().activeSceneIndex() == 0) return;  // never over the first scene
    self.ADShowNative(true);
    setActive(self.LoopDialog(), true);
}

void AdEmpty::Input(GameObject* LoadingPanle) {
    if (!LoadingPanle) return;
    // DelayShow: shown now, hidden after 2 s of game time; a time scale of 0 holds it.
    LoadingPanle->SetActive(true);
    engine().StartRoutine(*this, {{2.0f, [panel = LoadingPanle->weak()] {
                                       if (GameObject* p = panel.get()) p->SetActive(false);
                                   }}});
}

// [SECTION] Reward

void AdEmpty::ReceiveRewardFromAndroid(const std::string& rewardIndex) {
    AdEmpty& self = target(*this);
    // A failure report contains "fail", so it never equals the award.
    if (rewardIndex == kRewardAward && self.onReward) {
        // Taken out before it runs, so an action that makes a new offer keeps that offer.
        std::function<void()> action = std::exchange(self.onReward, nullptr);
        action();
    }
    self.engine().SetTimeScale(1.0f);
}

}  // namespace pw
