package android.content.pm;

/** Stands in for Android's application info: where the installed APK is. */
public class ApplicationInfo {
    public String sourceDir;
}
