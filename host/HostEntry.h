// The calls a host makes into the game, whichever host it is: the JNI library's natives and the
// desktop program both come through here. All of them run on the game's main thread; handing a
// call over from another thread is the host's job (the JNI layer posts it to the main queue).
//
// rendererInit() the first time sets the frame size, makes the application object and runs the
// launch; again (a new surface), it reloads the textures and posts "event_come_to_foreground",
// and the scene goes on. awardApkCoins() pays once per key, the key kept in the settings store.
#pragma once

#include <string>

class AppDelegate;

class HostEntry {
public:
    // A rendering surface of this many pixels exists. The first time: sets the frame size,
    // creates the application object and runs it (the launch sequence). After that (the surface
    // was lost and made again): reloads the textures and posts "event_come_to_foreground";
    // the running scene goes on.
    static void rendererInit(int width, int height);

    // The application object, null before the first rendererInit().
    static AppDelegate* application();
    // How many application objects were created (stays 1 once started).
    static int applicationsCreated();

    // One-time coins for installing a recommended app: the key is remembered in the settings
    // store, so each app pays once. An empty key, or one that already holds a game value that
    // is not a flag, is refused (logged).
    static void awardApkCoins(const std::string& apkkey, int apkcoins);
    // Offer-wall coins, credited every time.
    static void addCoins(int coins);
    // A share has started: nothing to do.
    static void onShareStart();
    // A share has finished: every share listener hears of it, in list order.
    static void onShareComplete(int platform, int err, const std::string& message);

    // The application goes to the background or comes back (once per change of state).
    static void enterBackground();
    static void enterForeground();

    // Ends the application object (for tests and the end of a desktop run).
    static void shutdown();
};
