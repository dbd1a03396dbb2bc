package pwapp;

import android.app.Activity;

/**
 * A player class that only an app's own class loader sees, as on Android, where a thread
 * attached from native code looks classes up through the system class loader, which does not
 * see the app's: compiled apart from the test host and loaded by pwtest.AppClassLoader.
 */
public final class Player {
    public static Activity currentActivity;

    private Player() {}

    /** Runs the test's native code with this class's loader serving it, as SDL runs the native main. */
    public static native void inApp();
}
