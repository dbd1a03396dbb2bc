package pwtest;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Handler;
import com.partywalk.game.HostActivity;

/** Plays the app's test ad (HostActivity, TestAdDialog) as a player would, for the JVM tests. */
public final class AdDialogDriver {
    private AdDialogDriver() {}

    /** The game asks the host for a rewarded ad; `finishing`: the activity is going away. */
    public static void ask(boolean finishing) {
        Handler.reset();
        AlertDialog.last = null;
        Activity.finishing = finishing;
        new HostActivity().ADShowReward("Reward");
    }

    public static void advance(int millis) {
        Handler.advance(millis);
    }

    /**
     * The player's presses, "close" (the button) or "back" (the key), one after another before
     * the UI thread gets to what they queue (the test's advance runs it).
     */
    public static void press(String keys) {
        for (String key : keys.split(" ")) {
            if (key.equals("close")) AlertDialog.last.pressNegative();
            else if (key.equals("back")) AlertDialog.last.pressBack();
            else throw new IllegalArgumentException(key);
        }
    }

    /** "title|message|button|showing|canceledOnTouchOutside|pending ticks", or "" without a dialog. */
    public static String state() {
        AlertDialog d = AlertDialog.last;
        if (d == null) return "";
        return d.title + "|" + d.message + "|" + d.negativeText + "|" + d.isShowing() + "|"
                + d.canceledOnTouchOutside + "|" + Handler.pending();
    }
}
