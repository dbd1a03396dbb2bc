package com.partywalk.engine;

import android.app.Activity;
import android.os.Bundle;
import org.libsdl.app.SDLActivity;

/**
 * The engine's player activity: SDL's activity, which runs the game's native main, plus what
 * the game's native side reaches from Java. The app's own activity derives from it and is the
 * host the game asks for ads (see com.partywalk.game.HostActivity).
 *
 * Before SDL starts the game, the game's assets are unpacked from the APK into the app's files
 * folder (once per installed version); the game reads them there and keeps its art cache in
 * the app's cache folder, which Android may empty at any time.
 */
public class PlayerActivity extends SDLActivity {
    /** The activity the game's host calls go to; read by the native bridge on every call. */
    public static Activity currentActivity;

    /** Sends a message to a receiver registered by the game (delivered before its next frame). */
    public static native void nativeSendMessage(String receiver, String op, String message);

    /** The folder of the APK's assets that holds the game's (scenes, art, sounds, font). */
    static final String GAME_ASSETS = "game";

    private String assetsDir = "";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        currentActivity = this;
        assetsDir = AssetUnpacker.unpack(this, GAME_ASSETS);
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }

    /** The native main's command line: where the assets are and where the art cache goes. */
    @Override
    protected String[] getArguments() {
        return new String[] {
            "--assets", assetsDir, "--art-cache", getCacheDir().getAbsolutePath() + "/art"
        };
    }
}
