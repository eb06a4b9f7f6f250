package org.quenzolt.game;

/** Read-back hooks of the game library for tests (not part of the host's interface). */
public class TestHooks {
    /** The coin balance. */
    public static native int nativeCoins();

    /** A boolean of the settings store (false when absent). */
    public static native boolean nativeBool(String key);

    /** Sets the adventure life count and whether life reminders are on. */
    public static native void nativeSetLives(int lives, boolean notify);

    /** How many application objects the library has created. */
    public static native int nativeApplications();

    /** An identity of the running scene that changes when another scene runs (0 when none). */
    public static native long nativeSceneId();

    /** How many engine notifications "event_come_to_foreground" were posted. */
    public static native int nativeForegroundEvents();
}
