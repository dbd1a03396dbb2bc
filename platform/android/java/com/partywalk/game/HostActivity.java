package com.partywalk.game;

import com.partywalk.engine.PlayerActivity;

/**
 * The host activity: the game asks it, by method name, for every ad, the privacy policy and the
 * account sign-out (the game's calls are fire-and-forget, made from the game's thread; an
 * exception thrown here is swallowed by the game). Each method below is the place to plug an
 * ad SDK in; hop to the UI thread with runOnUiThread where the SDK needs it.
 *
 * Out of the box only the rewarded ad does something: a test-mode dialog (TestAdDialog) that
 * counts down and then pays out, so the game plays without any ad SDK.
 */
public class HostActivity extends PlayerActivity {
    /**
     * Read once by the game when its ad manager starts: exactly "true" switches the game's test
     * ads on, and the game then leaves out the native and interstitial ads (ADShowNative,
     * ADShowChaPing). Set "false" once a real ad SDK is plugged in below.
     */
    public static String isTestAd = "true";

    /** The game's receiver and operation for the outcome of a rewarded ad. */
    public static final String AD_MANAGER = "AdEmpty";
    public static final String REWARD_OPERATION = "ReceiveRewardFromAndroid";
    /** The outcome texts: exactly "Reward" pays out; any text containing "fail" is a failure. */
    public static final String REWARD = "Reward";
    public static final String FAIL = "fail";

    /** Tells the game how a rewarded ad ended; any thread will do. */
    public static void answerReward(boolean rewarded) {
        nativeSendMessage(AD_MANAGER, REWARD_OPERATION, rewarded ? REWARD : FAIL);
    }

    /** Splash (open-screen) ad. */
    public void ADShowKaiPing() {}

    /** Banner ad. */
    public void ADShowBanner() {}

    /** Native ad. */
    public void ADShowNative() {}

    /** Native ad, limited by time since the last one. */
    public void ADShowNative_IntervalTime() {}

    /** Native ad, limited by the number of requests since the last one. */
    public void ADShowNative_IntervalNumber() {}

    /** Interstitial ad. */
    public void ADShowChaPing() {}

    /** The ad shown when the player quits. */
    public void ADShowQuit() {}

    /** The store's "more games" page. */
    public void MoreExciting() {}

    /** The ad kind of the phone's store, where the SDK has one. */
    public void ADShowMobileType() {}

    /** The privacy-policy page: the host's own (a web view or the browser on its address). */
    public void YinSiZhengCe() {}

    /** Lets banners show again. */
    public void EnableShowBanner() {}

    /** Hides the banner and keeps it hidden. */
    public void DisableShowBanner() {}

    /** Closes the native ad on screen. */
    public void DestroyNativeAd() {}

    /** Signs the player's store account out: the host's own. */
    public void SignOutOnlyAccount() {}

    /**
     * Rewarded ad; `award` is the game's name for the reward ("Reward"). When the ad has been
     * watched, call answerReward(true); when it was closed early or failed to load,
     * answerReward(false). Until one of them arrives the game stands still.
     */
    public void ADShowReward(String award) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new TestAdDialog(HostActivity.this).show();
            }
        });
    }
}
