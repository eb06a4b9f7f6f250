// The one door raw input comes in by, from a backend or a script: touches by id in design
// points, the Back key, Backspace, Return, the desktop keys and typed text. It keeps the touches
// that are down and hands each event to the right dispatcher.
//
// A mouse moving with no button down (never a finger) comes in as hover(), which only the
// newest keypad delegate hears (`pointerHovered`), so a dialog keeps it from the screen below.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/Touch.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sugar {

class KeypadDispatcher;
class TextInputDispatcher;
class TouchDispatcher;

struct TouchPoint {
    int id = 0;
    Vec2 location; // design points, origin bottom left
};

class InputRouter {
public:
    // Hands the events to these dispatchers (not owned; they outlive the router).
    InputRouter(TouchDispatcher& touches, KeypadDispatcher& keypad, TextInputDispatcher& text)
        : touches_(touches), keypad_(keypad), text_(text) {}

    // Fingers going down, moving, lifting or being cancelled (by the system). Ids already down
    // (for a down) or not down (for the others) are ignored.
    void touchesDown(const std::vector<TouchPoint>& points);
    void touchesMove(const std::vector<TouchPoint>& points);
    void touchesUp(const std::vector<TouchPoint>& points);
    void touchesCancel(const std::vector<TouchPoint>& points);
    // One-finger forms of the above.
    void touchDown(int id, const Vec2& location) { touchesDown({{id, location}}); }
    void touchMove(int id, const Vec2& location) { touchesMove({{id, location}}); }
    void touchUp(int id, const Vec2& location) { touchesUp({{id, location}}); }
    // Cancels every touch that is down (the window lost the mouse, the app went away).
    void cancelAllTouches();
    // Whether the touch id is down.
    bool isDown(int id) const { return down_.count(id) != 0; }

    // The Back key.
    void backKey();
    // Backspace: edits text while a receiver holds the keyboard, else acts as Back.
    void backspaceKey();
    // Return or Enter, for the text receiver.
    void returnKey();
    // A desktop key: Return goes to the text receiver while one holds the keyboard; the others
    // (and Return without one) go to the keypad delegates, and an Escape none of them uses is
    // Back.
    void key(Key key, bool shift = false);
    // The mouse pointer moving with no button down (a desktop mouse, never a finger).
    void hover(const Vec2& location);
    // The pointer where it last hovered, heard again (the screen under it changed).
    void hoverAgain();
    // The pointer left the window: the delegates hear it far outside the screen, and
    // hoverAgain() has nothing to repeat until it hovers again.
    void hoverLeft();
    // Typed text (UTF-8) for the text receiver.
    void text(const std::string& utf8);

    // Forgets every touch that is down without telling anyone (for reset).
    void clear() { down_.clear(); }

private:
    enum class Phase { Down, Move, Up, Cancel };
    void route(Phase phase, const std::vector<TouchPoint>& points);

    TouchDispatcher& touches_;
    KeypadDispatcher& keypad_;
    TextInputDispatcher& text_;
    std::map<int, RefPtr<Touch>> down_;
    std::optional<Vec2> hovered_;
};

} // namespace sugar
