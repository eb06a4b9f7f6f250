package org.quenzolt.game;

/** The host activity's native methods, as the game library exports them. */
public class MainActivity {
    /** Pays the coins of a recommended app once per app key. */
    public native void awardApkCoins(String apkkey, int apkcoins);

    /** Credits offer-wall coins. */
    public native void addCoins(int coins);

    /** A share has started (the game does nothing with it). */
    public native void onShareStart();

    /** A share has finished: the game tells its share listeners. */
    public native void onShareComplete(int platform, int err, String message);
}
