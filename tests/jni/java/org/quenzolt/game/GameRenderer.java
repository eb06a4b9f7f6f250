package org.quenzolt.game;

/** The renderer side of the host: surface, frames, input and lifecycle go into the game here. */
public class GameRenderer {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;

    /** The folder for the settings store and the game's other files (call before nativeInit). */
    public static native void nativeSetDataDir(String dir);

    /** A rendering surface of this many pixels exists: starts the game, or reloads after a loss. */
    public static native void nativeInit(int width, int height);

    /** Runs one frame of 1/60 s. */
    public static native void nativeStep();

    /** A touch event in surface pixels, origin top-left; action is one of the ACTION_ values. */
    public static native void nativeTouch(int action, int id, float x, float y);

    /** The Back key. */
    public static native void nativeBack();

    /** The activity goes to the background. */
    public static native void nativePause();

    /** The activity comes back to the foreground. */
    public static native void nativeResume();

    /** A host callback for the game, as the bridge's JSON object. */
    public static native void nativeBridge(String json);
}
