package pwtest;

import android.app.Activity;
import com.partywalk.engine.PlayerActivity;
import java.util.ArrayList;
import java.util.List;

/** A host activity that records every call made on it, as "name:method" or "name:method(arg)". */
public final class TestHost extends Activity {
    public static String isTestAd;
    public static int notText = 7;  // a static field of another type than String
    public static volatile boolean throwing;  // every host method throws once it has recorded
    public static volatile String answer;  // ADShowReward answers this from a thread of its own

    private static final List<String> calls = new ArrayList<>();
    private static Thread answering;

    private final String name;

    private TestHost(String name) {
        this.name = name;
    }

    /** Makes a new host, called `name`, the current activity. */
    public static void install(String name) {
        PlayerActivity.currentActivity = new TestHost(name);
    }

    public static void uninstall() {
        PlayerActivity.currentActivity = null;
    }

    public static synchronized void reset() {
        calls.clear();
        throwing = false;
        answer = null;
        isTestAd = null;
    }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** Sends one message from a new Java thread and waits until it has been sent. */
    public static void sendFromThread(String receiver, String op, String message)
            throws InterruptedException {
        Thread t = new Thread(() -> PlayerActivity.nativeSendMessage(receiver, op, message));
        t.start();
        t.join();
    }

    /** Waits for the answer that the last ADShowReward started. */
    public static void awaitAnswer() throws InterruptedException {
        Thread t;
        synchronized (TestHost.class) {
            t = answering;
        }
        if (t != null) t.join();
    }

    private void record(String call) {
        synchronized (TestHost.class) {
            calls.add(name + ":" + call);
        }
        if (throwing) throw new IllegalStateException("host failed in " + call);
    }

    public void ADShowReward(String award) {
        record("ADShowReward(" + award + ")");
        String reply = answer;
        if (reply == null) return;
        Thread t = new Thread(
                () -> PlayerActivity.nativeSendMessage("AdEmpty", "ReceiveRewardFromAndroid", reply));
        synchronized (TestHost.class) {
            answering = t;
        }
        t.start();
    }

    public void ADShowKaiPing() { record("ADShowKaiPing"); }
    public void ADShowBanner() { record("ADShowBanner"); }
    public void ADShowNative() { record("ADShowNative"); }
    public void ADShowNative_IntervalTime() { record("ADShowNative_IntervalTime"); }
    public void ADShowNative_IntervalNumber() { record("ADShowNative_IntervalNumber"); }
    public void ADShowChaPing() { record("ADShowChaPing"); }
    public void ADShowQuit() { record("ADShowQuit"); }
    public void MoreExciting() { record("MoreExciting"); }
    public void ADShowMobileType() { record("ADShowMobileType"); }
    public void YinSiZhengCe() { record("YinSiZhengCe"); }
    public void EnableShowBanner() { record("EnableShowBanner"); }
    public void DisableShowBanner() { record("DisableShowBanner"); }
    public void DestroyNativeAd() { record("DestroyNativeAd"); }
    public void SignOutOnlyAccount() { record("SignOutOnlyAccount"); }
}
