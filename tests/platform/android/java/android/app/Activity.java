package android.app;

/**
 * Stands in for the Android activity class, so that the bridge's field type is the real one.
 * What the test ad uses of it: whether it is finishing, and the UI thread (the test's thread).
 */
public class Activity extends android.content.Context {
    public static volatile boolean finishing;

    public boolean isFinishing() {
        return finishing;
    }

    public final void runOnUiThread(Runnable action) {
        action.run();
    }
}
