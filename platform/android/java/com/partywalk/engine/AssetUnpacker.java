package com.partywalk.engine;

import android.content.Context;
import android.content.res.AssetManager;
import android.util.Log;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Copies a folder of the APK's assets into the app's files folder, where the game reads plain
 * files. A stamp of the installed APK (its path and time) skips the copy on later starts; a new
 * install or update copies afresh into an empty folder, so no stale file survives.
 */
final class AssetUnpacker {
    private static final String TAG = "partywalk";
    private static final String STAMP = ".installed";

    private AssetUnpacker() {}

    /** The folder holding the unpacked assets; on failure the game reports what it misses. */
    static String unpack(Context context, String folder) {
        File target = new File(context.getFilesDir(), folder);
        String version = installedVersion(context);
        File stamp = new File(target, STAMP);
        if (version.equals(readStamp(stamp))) return target.getAbsolutePath();
        try {
            deleteTree(target);
            copyTree(context.getAssets(), folder, target);
            writeStamp(stamp, version);
        } catch (IOException e) {
            Log.e(TAG, "cannot unpack the game's assets: " + e);
        }
        return target.getAbsolutePath();
    }

    // Every install or update writes a new APK file (from Android 8 in a folder of a new random
    // name). Read from the APK itself rather than from PackageInfo, whose version and lookup
    // are deprecated from API 28 and 33 and differ in form across the versions the app runs on.
    private static String installedVersion(Context context) {
        File apk = new File(context.getApplicationInfo().sourceDir);
        return apk.getAbsolutePath() + "@" + apk.lastModified() + "+" + apk.length();
    }

    private static void copyTree(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            copyFile(assets, path, target);
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot create " + target);
        for (String child : children) copyTree(assets, path + "/" + child, new File(target, child));
    }

    private static void copyFile(AssetManager assets, String path, File target) throws IOException {
        InputStream in = assets.open(path);
        try {
            OutputStream out = new FileOutputStream(target);
            try {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            } finally {
                out.close();
            }
        } finally {
            in.close();
        }
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null) for (File child : children) deleteTree(child);
        if (file.exists() && !file.delete()) Log.w(TAG, "cannot delete " + file);
    }

    private static String readStamp(File stamp) {
        try {
            InputStream in = new FileInputStream(stamp);
            try {
                ByteArrayOutputStream data = new ByteArrayOutputStream();
                byte[] buffer = new byte[1024];
                for (int n; (n = in.read(buffer)) > 0;) data.write(buffer, 0, n);
                return data.toString("UTF-8");
            } finally {
                in.close();
            }
        } catch (IOException e) {
            return null;
        }
    }

    private static void writeStamp(File stamp, String version) throws IOException {
        OutputStream out = new FileOutputStream(stamp);
        try {
            out.write(version.getBytes("UTF-8"));
        } finally {
            out.close();
        }
    }
}
