// The game as the desktop program runs it: the engine set up over a window or headless, the
// game started through the host entry points, and the operations scripts and the window use.
//
// `DesktopGame` sets the engine up for a window or headless run (data folder, log file, seed,
// clock, analytics sinks: one in memory for dumps and "analytics.jsonl"), installs `DesktopHost`
// as the bridge's outlet (every message kept; Feedback, More Games/the exchange offer and Rate
// open the addresses of `--feedback-url`/`--more-games-url`/`--rate-url` with `SDL_OpenURL`, or
// toast that they are not available here, and a rating without its page is not answered;
// "startRec" opens web addresses only; "startShare" copies the picture into the XDG pictures
// folder, a headless run's into its data folder, toasts where, and is reported done with code
// 200; the other "to_be_called" are answered on a later frame; the rest is logged at debug
// level) and starts the game through `HostEntry`. A lost window device goes through
// `HostEntry::rendererInit` as a re-created surface. `ScriptRunner` runs the script language of
// docs/script.md line by line (`ScriptCommand` parses a line, `NodePath` finds `tap-node`
// targets); `StateDump` writes the dump of docs/dump.md.
#pragma once

#include "desktop/DesktopOptions.h"
#include "engine/base/Geometry.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/platform/EngineContext.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class GameContext;
class RecordingAnalyticsSink;

namespace sugar {
class ManualClock;
}

namespace desktop {

class DesktopHost;

class DesktopGame {
public:
    explicit DesktopGame(DesktopOptions options);
    ~DesktopGame();

    // Sets up the data folder, the stores, the services and the backend, and starts the game.
    // Returns 0, or the exit status with `error` set (3: no display).
    int start(std::string& error);

    // Runs n frames (nothing while in the background).
    void stepFrames(long n);
    // One touch (id 0) in design points.
    void touchDown(sugar::Vec2 at);
    void touchMove(sugar::Vec2 at);
    // The mouse pointer at the point with no button down.
    void hover(sugar::Vec2 at);
    void touchUp(sugar::Vec2 at);
    // The centre of the node a path names, in design points; false with `error` when none.
    bool nodeCentre(const std::string& path, sugar::Vec2& at, std::string& error);
    void backKey();
    // A desktop key, as the window sends it.
    void key(sugar::Key key);
    // Text for the active text field.
    void typeText(const std::string& utf8);
    // Waits (at most 30 s of real time) until no HTTP request is under way and every reply has
    // been delivered, then runs one frame.
    void idle();
    void enterBackground();
    void enterForeground();
    bool inBackground() const;
    // Saves the screen as a PNG.
    bool screenshot(const std::string& path);
    // The dump (docs/dump.md).
    std::string dump();
    // The community service hands over reward items (type id, value).
    void dispatchRewards(const std::vector<std::pair<std::string, unsigned>>& items);
    // The host calls the game back; `params` is put into the message as written.
    void hostCallback(const std::string& name, const std::string& params);
    // Sets the wall clock (Unix seconds); from then on it moves with the frames.
    void setClock(long long seconds);
    // Whether the game ended itself (Back on the main menu).
    bool ended() const;

    // The host's end of the bridge: the messages the game sent.
    const DesktopHost& host() const { return *host_; }

    // The window's loop: runs until the window closes or the game ends, then closes the game.
    // Returns the status.
    int runWindow();
    // Runs frames until the first one has been drawn and shown (in a window or into the headless
    // surface), then closes the game as closing the window would: the start-up benchmark's run.
    // Returns the status (1: no frame was drawn).
    int runToFirstFrame();
    // What closing the window does: the game goes to the background (the classic game in play
    // saved, the sound paused, the lives reminder asked for) unless it is there already.
    void close();

private:
    void advanceClock(long frames);

    // Made first, so everything below may use it; the destructor ends it before the log closes.
    std::unique_ptr<sugar::EngineContext> engine_;
    std::unique_ptr<GameContext> game_; // made after the engine's, ended before it
    DesktopOptions options_;
    std::unique_ptr<DesktopHost> host_;
    std::shared_ptr<RecordingAnalyticsSink> analytics_; // every analytics call, for the dump
    std::shared_ptr<sugar::ManualClock> clock_;         // null: the system clock
    long long clockRemainder_ = 0; // microseconds x 60 not yet added to the clock
};

} // namespace desktop
