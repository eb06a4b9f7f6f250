// The application object (the engine's `Application`): the launch sequence and what the game
// does when it goes to the background and comes back.
//
// The launch sets up, before the first scene runs: the analytics plug-in and its session, game
// analytics with the account, the community rewards callback, the 320 x 480 fixed-width view,
// the search paths "./", "share/Localized_zh" on a Chinese device, "share/Localized_en", content
// scale 2, "fileLookup.plist" and 1/60 s frames. In the background the loop and the sound stop,
// the session stops, and "startAlarm" is sent with 7500 - 1500 x lives when 4 or fewer lives are
// left and reminders are on; in the foreground the session, the loop, the music (only while
// switched on) and the effects come back.
#pragma once

#include "engine/platform/Application.h"

#include <optional>
#include <string>
#include <vector>

class AppDelegate : public sugar::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch sequence, in order: analytics sessions, the community rewards callback, the
    // view (320 x 480, fixed width), search paths, content scale, the file look-up table, the
    // frame interval and the first scene.
    bool didFinishLaunching() override;
    // Stops the frame loop, pauses the audio and the analytics session, and asks the host for
    // a lives reminder when lives are missing and reminders are on.
    void didEnterBackground() override;
    // A new analytics session, the frame loop again, the music (if switched on) and effects.
    void willEnterForeground() override;

    // The resource search paths for a device language.
    static std::vector<std::string> searchPaths(bool chinese);
    // The seconds until the lives reminder should ring, or none when no reminder is due:
    // 7500 - 1500 x lives for 4 lives or fewer with reminders on.
    static std::optional<int> alarmDelaySeconds(int lives, bool notify);
};
