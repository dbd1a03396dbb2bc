package com.partywalk.engine;

import android.content.Context;
import android.content.res.AssetManager;
import android.util.Log;
import com.partywalk.game.HostActivity;
import java.io.File;

/**
 * Starts the app's real activity and asset unpacker on the stand-ins, for the JVM tests: the
 * lifecycle calls Android and SDL make, from inside the package, where they are reachable.
 * The installed app lives in one folder: "files" and "cache" are the app's folders, "apk" the
 * APK's assets (the game's in "apk/game"); the installed APK file is where the test says.
 */
public final class PlayerDriver {
    private PlayerDriver() {}

    public static void install(String root, String apk) {
        Context.filesDir = new File(root, "files");
        Context.cacheDir = new File(root, "cache");
        Context.sourceDir = apk;
        AssetManager.root = new File(root, "apk");
        AssetManager.damaged = null;
        Log.take();
    }

    /** The asset (below "apk") whose read fails part way from now on; null: none. */
    public static void damage(String asset) {
        AssetManager.damaged = asset;
    }

    public static String unpack() {
        return AssetUnpacker.unpack(new Context(), PlayerActivity.GAME_ASSETS);
    }

    /** Android creates the app's activity. */
    public static PlayerActivity create() {
        PlayerActivity activity = new HostActivity();
        activity.onCreate(null);
        return activity;
    }

    public static void destroy(PlayerActivity activity) {
        activity.onDestroy();
    }

    /** What SDL hands the native main once the activity is up. */
    public static String[] arguments(PlayerActivity activity) {
        return activity.getArguments();
    }

    /** The error and warning lines logged since the last call, as "E tag: text". */
    public static String[] log() {
        return Log.take();
    }
}
