package android.content;

import android.content.pm.ApplicationInfo;
import android.content.res.AssetManager;
import java.io.File;

/**
 * Stands in for Android's context, which an activity is and a dialog is built from: the app's
 * files and cache folders, its installed APK and that APK's assets, all of which the test puts
 * where it likes (every context of the test process is the one installed app's).
 */
public class Context {
    public static File filesDir;
    public static File cacheDir;
    public static String sourceDir;  // the installed APK file

    public File getFilesDir() {
        return filesDir;
    }

    public File getCacheDir() {
        return cacheDir;
    }

    public AssetManager getAssets() {
        return new AssetManager();
    }

    public ApplicationInfo getApplicationInfo() {
        ApplicationInfo info = new ApplicationInfo();
        info.sourceDir = sourceDir;
        return info;
    }
}
