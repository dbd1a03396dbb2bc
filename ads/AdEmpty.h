#pragma once
// The ad manager: one instance for the whole run, kept across scene loads. It carries the store
// flavour and the test-ad flag, forwards ad requests to the host activity, owns the reward and
// loop dialogs below its own object, and receives the host's reward message.
//
// [SECTION] Index
//   Lifecycle: Awake (first instance kept, later copies destroy themselves), Start, OnDestroy
//   Requests:  one operation per host request, with its _Static twin (see AdRequests.h)
//   Dialogs:   lookups with caches, ShowRewardPanel, Btn_*, ShowLoopDialog, Input
//   Reward:    ReceiveRewardFromAndroid, reached by the host through the engine's inbox

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace pw {

class TextLabel;
class Registry;
struct AdEmptyTestAccess;  // tests: sets the store flavour and reaches the private dialog

// The host addresses the ad manager's scene object by this name.
inline constexpr std::string_view kAdManagerObject = "AdEmpty";
inline constexpr std::string_view kRewardOperation = "ReceiveRewardFromAndroid";
// Where the ad manager's dialogs hang below its object, and their names, by which tools name a
// dialog's button ("RewardDialog/Button_Yes").
inline constexpr std::string_view kDialogPanel = "CustomCanvas/Panel";
inline constexpr std::string_view kRewardDialogName = "RewardDialog";
inline constexpr std::string_view kLoopDialogName = "LoopDialog";

// The only reward message that pays out.
inline constexpr std::string_view kRewardAward = "Reward";

class AdEmpty : public Component {
public:
    // Store flavour of the build, stored as an int.
    enum class platformName : int { VIVO = 0, MI = 1, OPPO = 2, Count };

private:
    bool AdTag = false;  // set by Init, SetAdTagToTrue and every ADShowReward; never read

public:
    static AdEmpty* Instance;  // the single live ad manager; null until the first is created

private:
    static platformName platform;  // VIVO, set by the first ad manager; nothing else writes it
    float delayShowTime = 300.0f;  // seconds; kept with the dialogs, no operation reads it
    float loopShowTime = 30.0f;    // seconds; kept with the dialogs, no operation reads it
    Weak<GameObject> loopDialog;   // lookup caches: empty until first use, or once destroyed
    Weak<GameObject> rewardDialog;
    Weak<GameObject> canvas;

public:
    std::function<void()> onReward;  // runs once on the host's "Reward", then cleared
    GameObject* Loading1 = nullptr;  // panels the scene may pass to Input
    GameObject* Loading2 = nullptr;
    static bool isCallTestAD;  // test-ad flag, read once from the host's "isTestAd"

    ~AdEmpty() override;

    // [SECTION] Lifecycle
    void Awake() override;
    // Before the first frame: the log goes off for the rest of the run, then Init.
    void Start() override;
    void OnDestroy() override;

    static platformName CurrentPlatform() { return platform; }
    static std::string_view PlatformText(platformName p);  // "VIVO", "MI", "OPPO"
    bool adTag() const { return AdTag; }
    void SetAdTagToTrue();
    // Sets the flavour to VIVO and reads "isTestAd" from the host; only "true" turns it on.
    void InitTestAD();
    // Registers an (idle) scene-loaded handler and sets AdTag. A later call renews this ad
    // manager's registration rather than adding one for good; it goes with the ad manager.
    void Init();

    // [SECTION] Requests (gates, log lines and host methods in AdRequests.h)
    void ADShowKaiPing();
    static void ADShowKaiPing_Static();
    void ADShowBanner();
    static void ADShowBanner_Static();
    void ADShowReward(const std::string& award);
    void ADShowNative(bool apply);  // gated by the test-ad flag, then by MI or `apply`
    static void ADShowNative_Static();
    void ADShowNative_IntervalTime();
    static void ADShowNative_IntervalTime_Static();
    void ADShowNative_IntervalNumber();
    static void ADShowNative_IntervalNumber_Static();
    void ADShowChaPing();  // sends "ADShowNative", unless the test-ad flag is on
    static void ADShowChaPing_Static();
    void ADShowQuit();
    static void ADShowQuit_Static();
    void ADShowMoreExciting();  // sends "MoreExciting"
    static void ADShowMoreExciting_Static();
    void ADShowMobileType();
    static void ADShowMobileType_Static();
    void YinSiZhengCe();
    static void YinSiZhengCe_Static();
    void ShowAdTestNative();  // sends only while the test-ad flag is on
    void Btn_EnableShowBanner();
    void Btn_DisableShowBanner();
    void Btn_CloseNativeAd();  // sends "DestroyNativeAd"
    void SignoutOnlyAccount();

    // [SECTION] Dialogs. They act on Instance, whichever ad manager they are called on.
    // Looked up below this object on first use and cached while the object lives; each lookup
    // attaches the button listeners once.
    GameObject* RewardDialog();
    GameObject* LoopDialog();
    TextLabel* DialogText();  // "Text_Dialog" of the reward dialog, looked up on every use
    GameObject* m_Canvas();   // "CustomCanvas" below this object, else the first tagged so

    // Shows the question and stores `action`; with an empty question, asks for the ad at once.
    void ShowRewardPanel(const std::string& dialog, std::function<void()> action);
    // Shows the question and asks for the ad at once; the stored action pays nothing.
    void ShowRewardPanel(const std::string& dialog);
    void Btn_Yes();
    void Btn_No();
    void Btn_YesLoop();
    void Btn_NoLoop();
    // Shows the panel now and hides it after 2 seconds of game time.
    void Input(GameObject* LoadingPanle);

    // [SECTION] Reward. Runs the stored action on exactly "Reward"; always resets the time scale.
    void ReceiveRewardFromAndroid(const std::string& rewardIndex);

private:
    friend struct AdEmptyTestAccess;
    void ShowLoopDialog();  // nothing in the game shows the loop dialog
    static AdEmpty& target(AdEmpty& self) { return Instance ? *Instance : self; }
    GameObject* lookUpDialog(Weak<GameObject>& cache, std::string_view path, void (AdEmpty::*no)(),
                             void (AdEmpty::*yes)());
    bool registeredReceiver_ = false;
    std::uint64_t sceneLoadedHandler_ = 0;  // 0: none registered
};

}  // namespace pw
