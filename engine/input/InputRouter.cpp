/*
 * Turns raw input into calls on the three dispatchers. Touch events all pass through route(),
 * which matches ids against down_ so that a finger keeps the same Touch object from down to up or
 * cancel. Keys are shared between text and keypad according to whether a receiver holds the
 * keyboard. The last hover position is kept so it can be repeated.
 */
#include "engine/input/InputRouter.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

namespace sugar {

void InputRouter::touchesDown(const std::vector<TouchPoint>& points) {
    route(Phase::Down, points);
}

void InputRouter::touchesMove(const std::vector<TouchPoint>& points) {
    route(Phase::Move, points);
}

void InputRouter::touchesUp(const std::vector<TouchPoint>& points) {
    route(Phase::Up, points);
}

void InputRouter::touchesCancel(const std::vector<TouchPoint>& points) {
    route(Phase::Cancel, points);
}

void InputRouter::cancelAllTouches() {
    // Collected into a list first, because route() erases from down_ as it goes.
    std::vector<TouchPoint> points;
    for (auto& [id, touch] : down_) points.push_back({id, touch->getLocation()});
    route(Phase::Cancel, points);
}

void InputRouter::route(Phase phase, const std::vector<TouchPoint>& points) {
    // Keeps lifted and cancelled touches alive until the dispatcher returns, as their map entry is
    // gone by then.
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> touches;
    for (const TouchPoint& p : points) {
        auto it = down_.find(p.id);
        Touch* touch = nullptr;
        if (phase == Phase::Down) {
            // Also catches an id listed twice in one call, since the first one is already in the
            // map.
            if (it != down_.end()) continue;
            touch = new Touch();
            touch->init(p.id, p.location);
            down_[p.id] = touch;
            touch->release(); // the map holds it now
        } else {
            if (it == down_.end()) continue;
            touch = it->second;
            touch->moveTo(p.location);
            held.emplace_back(touch);
            // Erased before the dispatch, so during the callbacks isDown() is already false and
            // the id is free to go down again.
            if (phase != Phase::Move) down_.erase(it);
        }
        touches.push_back(touch);
    }
    // When every id was ignored, the dispatcher hears nothing.
    if (touches.empty()) return;
    TouchDispatcher* d = &touches_;
    switch (phase) {
    case Phase::Down:
        d->touchesBegan(touches);
        break;
    case Phase::Move:
        d->touchesMoved(touches);
        break;
    case Phase::Up:
        d->touchesEnded(touches);
        break;
    case Phase::Cancel:
        d->touchesCancelled(touches);
        break;
    }
}

void InputRouter::backKey() {
    keypad_.dispatchBack();
}

void InputRouter::backspaceKey() {
    if (text_.hasReceiver())
        text_.deleteBackward();
    else
        backKey();
}

void InputRouter::returnKey() {
    text_.insertReturn();
}

void InputRouter::hover(const Vec2& location) {
    hovered_ = location;
    keypad_.dispatchHover(location);
}

void InputRouter::hoverAgain() {
    if (hovered_) keypad_.dispatchHover(*hovered_);
}

void InputRouter::hoverLeft() {
    if (!hovered_) return;
    // Cleared before the dispatch, so a delegate that calls hoverAgain() from its callback doesn't
    // bring the old position back.
    hovered_.reset();
    keypad_.dispatchHover(Vec2(-1e6f, -1e6f));
}

void InputRouter::key(Key key, bool shift) {
    if (key == Key::Enter && text_.hasReceiver()) {
        text_.insertReturn();
        return;
    }
    // The delegates are asked first whatever the key; only an Escape they all decline goes on as
    // Back.
    if (!keypad_.dispatchKey(key, shift) && key == Key::Escape) backKey();
}

void InputRouter::text(const std::string& utf8) {
    text_.insertText(utf8);
}

} // namespace sugar
