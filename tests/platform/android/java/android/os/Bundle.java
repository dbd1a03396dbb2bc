package android.os;

/** Stands in for Android's bundle: an activity's saved state, which the tests never have. */
public final class Bundle {}
