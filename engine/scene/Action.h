// The base of every timed action run on a node.
//
// Time reaches an action through advance(dt), which returns the part of dt the action did not
// need because it finished within it. Chains (sequences, repeats) hand that left-over time to
// their next step, so a chain never drifts from its total duration whatever the frame size.
//
// `MoveTo/By`, `ScaleTo/By`, `RotateTo/By`, `FadeIn` (0 → 255), `FadeOut` (255 → 0), `FadeTo`,
// `Blink`, `DelayTime`, `CallFunc` (`create(fn)`, `withNode(fn(node))`, `withData(fn(node,
// data), data)`), `Show`, `Hide`, `RemoveSelf`, `Sequence`, `Spawn`, `Repeat`, `RepeatForever`,
// `EaseBackIn/Out`, `EaseSineIn/Out`, `Animation`/`Animate`/`AnimationCache`; `ActionManager`.
//
// Time flows by `advance(dt)`, which returns the time an action did not need because it ended
// within dt. Sequences and repeats hand that time to the next step, so a chain ends exactly at
// its total duration whatever the frame size, and instants that fall within one frame all run in
// that frame in order. `RemoveSelf` (with cleanup) ends the sequence it is in: put callbacks
// before it. Actions of a node off the running scene wait; cleanup stops them.
#pragma once

#include "engine/base/Ref.h"

namespace sugar {

class Node;

class Action : public Ref {
public:
    // Binds the action to its node and resets it to its start.
    virtual void startWithTarget(Node* target);
    // Advances the action by dt seconds; returns the time left over once it is done (0 while
    // it runs).
    virtual double advance(double dt) = 0;
    // Whether the action has reached its end.
    virtual bool isDone() const = 0;
    // Called once when the action leaves its node (done, stopped or the node cleaned up).
    virtual void stop();

    // The node the action runs on (null before it starts).
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Whether stop() has been called since the last start.
    bool isStopped() const { return stopped_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    int tag_ = -1;
    bool stopped_ = false;
};

} // namespace sugar
