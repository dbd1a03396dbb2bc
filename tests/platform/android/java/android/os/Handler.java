package android.os;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for Android's handler on a clock of its own: posted callbacks run when a test
 * moves the clock to their time (advance), in the order of their times and, at the same time,
 * of their posting, each once; the UI thread's one queue.
 */
public class Handler {
    private static final List<Object[]> queue = new ArrayList<>();  // {Long due, Runnable}
    private static long now;

    public Handler(Looper looper) {}

    public final boolean post(Runnable r) {
        return postDelayed(r, 0);
    }

    public final boolean postDelayed(Runnable r, long delayMillis) {
        queue.add(new Object[] {now + delayMillis, r});
        return true;
    }

    public final void removeCallbacks(Runnable r) {
        queue.removeIf(entry -> entry[1] == r);
    }

    /** Moves the clock on by `millis`, running every callback that falls due meanwhile. */
    public static void advance(long millis) {
        long end = now + millis;
        while (true) {
            Object[] next = null;
            for (Object[] entry : queue)
                if ((Long) entry[0] <= end && (next == null || (Long) entry[0] < (Long) next[0])) next = entry;
            if (next == null) break;
            queue.remove(next);
            now = (Long) next[0];
            ((Runnable) next[1]).run();
        }
        now = end;
    }

    public static int pending() {
        return queue.size();
    }

    public static void reset() {
        queue.clear();
        now = 0;
    }
}
