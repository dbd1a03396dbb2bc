package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/**
 * Compile-only stand-in for SDL's activity, for building our Java where SDL's sources are not
 * at hand (the APK check) and for running it on the JVM tests' stand-ins of Android: the
 * members our activities override, with SDL's signatures, doing none of SDL's work. Never
 * packaged.
 */
public class SDLActivity extends Activity {
    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
    }

    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    protected String[] getArguments() {
        return new String[0];
    }
}
