package android.app;

/** Stands in for the Android activity class, so that the bridge's field type is the real one. */
public class Activity {}
