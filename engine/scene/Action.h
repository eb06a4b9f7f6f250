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

#include <cstdint>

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

    // --- the quick step -------------------------------------------------------------------------
    // Most frames a chain (an endless loop of a sequence of moves, say) only runs time on in the
    // interval it is in: no step ends and none starts. The action manager then steps that
    // interval alone, along the way down the chain it asked for after its last full step, and
    // goes the whole way round (advance) whenever a step may end or the way has changed since.
    // The two come to the same: between them the chains above the interval only hand it time,
    // and a chain's own time is worked out from its steps (nothing above the interval is read
    // or written on the way). Whatever changes a chain on the way reaches the interval too: a
    // chain that stops stops its running step, one that starts again marks the way below it
    // changed (invalidateWay), and steps begin and end only in a full step.
    struct Path {
        Action* leaf = nullptr; // null: no quick step, the action goes the whole way
        uint32_t leafChanges = 0;
        bool ambient = false; // an endless loop is on the way: its changes are decoration
        bool endless = false; // the top of the chain is an endless loop, never done
        bool below = false;   // a chain has handed the way on to one of its steps

        // Ends the way at the leaf.
        void reach(Action* action) {
            leaf = action;
            leafChanges = action->changes_;
        }
    };
    // Fills `path` (handed in empty) with the way down from this action as it stands now; the
    // default leaves it without a leaf. An action that overrides advance() overrides this too.
    virtual void findPath(Path& path);
    // For a leaf: moves on by dt and returns true, when it does not end within dt; otherwise
    // returns false having done nothing.
    virtual bool advanceWithin(double dt);
    // Marks this action changed, and a chain the way below it down to its running interval:
    // a way found before is stale.
    virtual void invalidateWay() { markChanged(); }
    // Changes with every start and stop and, in a chain, with every step begun or ended: a way
    // found before a change is stale.
    uint32_t changeCount() const { return changes_; }

protected:
    Action() = default;
    void markChanged() { ++changes_; }

    Node* target_ = nullptr;
    int tag_ = -1;
    bool stopped_ = false;
    uint32_t changes_ = 0;
};

} // namespace sugar
