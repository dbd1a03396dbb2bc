package android.content;

/** Stands in for Android's context, which an activity is and a dialog is built from. */
public class Context {}
