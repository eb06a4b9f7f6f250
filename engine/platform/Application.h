// The lifecycle interface the game's application object implements. The host code calls
// didFinishLaunching() once the view exists; the backends call the other two (through
// notifyEnterBackground/notifyEnterForeground) when the application goes to the background
// (window minimised or hidden) and comes back. The game asks to end the program with
// requestQuit() (Back on the main menu); the director's quit handler stops the running backend.
#pragma once

#include <functional>

namespace sugar {

class Application {
public:
    // Becomes the current application.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object in use, or null.
    static Application* getInstance();

    // The view is set up: configure the engine and run the first scene. False stops the start.
    virtual bool didFinishLaunching() = 0;
    // The application went to the background.
    virtual void didEnterBackground() = 0;
    // The application is coming back to the foreground.
    virtual void willEnterForeground() = 0;

    // Reports a move to the background to the current application, once per change of state
    // (a second report while in the background does nothing). For backends and the host code.
    static void notifyEnterBackground();
    // Reports the return to the foreground, once per change of state.
    static void notifyEnterForeground();
    // Whether the application is in the background now.
    static bool isInBackground();

    // The player asked to leave the game (Back on the main menu): the quit handler ends the
    // program. The director installs one that stops the running backend; a host may put its own.
    static void requestQuit();
    static void setQuitHandler(std::function<void()> handler);
};

} // namespace sugar
