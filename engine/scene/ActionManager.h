// Runs the actions of every node, once a frame after the scheduler's timers.
//
// Actions of one node run in the order they were started; nodes in the order they got their
// first action. The node is held while its actions step, and an action while it steps, so an
// action may remove its own node. Actions started during a frame begin stepping on the next one.
//
// A frame in which an action's chain only runs time on in the interval it is in (the most of
// them) steps that interval alone, along the way the chain gave after its last full step
// (Action::Path); the result is the one the whole way round gives.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Action.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace sugar {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts the action on the node (retained until it is done or stopped); a paused node's
    // actions wait. An action already running is refused with a logged error.
    void addAction(Action* action, Node* target, bool paused);
    // Stops one action.
    void removeAction(Action* action);
    // Stops the node's first action with the tag.
    void removeActionByTag(int tag, Node* target);
    // Stops every action of the node.
    void removeAllActionsFromTarget(Node* target);
    // Stops every action of every node.
    void removeAllActions();
    // The node's first running action with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    // How many of the node's actions are not done.
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    // Holds the node's actions (time stands still for them) until resumed.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Advances every running action by dt seconds.
    void update(float dt);

private:
    // Two to a cache line: the walk's index arithmetic is then a shift, and a slot never
    // straddles two lines.
    struct alignas(32) Slot {
        RefPtr<Action> action; // null: a removed action
        Action::Path path;     // the way to its leaf after its last full step
        explicit Slot(Action* a) : action(a) {}
    };
    struct Entry {
        Node* target = nullptr;    // null once all its actions were removed
        std::vector<Slot> actions; // in the order started
        bool paused = false;
        bool listed = false; // in dirty_: it has null slots to drop
    };
    Entry* find(const Node* target) const;
    // The quick step of the slot's action by dt; false (nothing done) when it must go the whole
    // way.
    bool quickStep(Entry& entry, size_t index, double dt);
    void stopSlot(Entry& entry, size_t index);
    void retire(Entry& entry);
    void sweep();

    // Entries in the order their nodes got a first action; the index finds a node's entry.
    // Stopping an action only empties its slot and lists the entry, and an entry whose node
    // lost all its actions is only marked, so a node's teardown costs its own actions: the
    // slots are dropped after the frame's step (or at once outside it), and the marked entries
    // once they are half of all.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    std::vector<Entry*> dirty_;
    size_t retired_ = 0; // entries whose target is null
    bool updating_ = false;
    // The action a quick step runs, and the reference that keeps it (with the chain the step
    // writes to) when it is stopped meanwhile, until the step is over.
    Action* quickStepping_ = nullptr;
    RefPtr<Action> quickHeld_;
};

} // namespace sugar
