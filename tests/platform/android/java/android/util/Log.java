package android.util;

import java.util.ArrayList;
import java.util.List;

/** Stands in for logcat: keeps the error and warning lines, as "E tag: text", for the test. */
public final class Log {
    private static final List<String> lines = new ArrayList<>();

    private Log() {}

    public static synchronized int e(String tag, String msg) {
        lines.add("E " + tag + ": " + msg);
        return 0;
    }

    public static synchronized int w(String tag, String msg) {
        lines.add("W " + tag + ": " + msg);
        return 0;
    }

    public static synchronized String[] take() {
        String[] out = lines.toArray(new String[0]);
        lines.clear();
        return out;
    }
}
