package android.app;

import android.os.Bundle;

/**
 * Stands in for the Android activity class, so that the bridge's field type is the real one.
 * What the app uses of it: whether it is finishing, the UI thread (the test's thread), and
 * the lifecycle calls, which Android's activity needs its subclasses to pass on (here they do
 * nothing more).
 */
public class Activity extends android.content.Context {
    public static volatile boolean finishing;

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onDestroy() {}

    public boolean isFinishing() {
        return finishing;
    }

    public final void runOnUiThread(Runnable action) {
        action.run();
    }
}
