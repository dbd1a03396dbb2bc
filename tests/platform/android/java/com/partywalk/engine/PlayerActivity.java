package com.partywalk.engine;

import android.app.Activity;

/**
 * The engine's player class as the game's native code sees it on Android (SDL's activity left
 * out), and the base of the app's host activity.
 */
public class PlayerActivity extends Activity {
    public static Activity currentActivity;

    /** Sends a message to a receiver registered by the game (delivered before its next frame). */
    public static native void nativeSendMessage(String receiver, String op, String message);
}
