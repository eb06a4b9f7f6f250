// The base of every timed action run on a node.
//
// Time reaches an action through advance(dt), which returns the part of dt the action did not
// need because it finished within it. Chains (sequences, repeats) hand that left-over time to
// their next step, so a chain never drifts from its total duration whatever the frame size.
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
