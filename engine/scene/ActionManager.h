// Runs the actions of every node, once a frame after the scheduler's timers.
//
// Actions of one node run in the order they were started; nodes in the order they got their
// first action. The node is held while its actions step, so an action may remove its own node.
// Actions started during a frame begin stepping on the next one.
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
    struct Entry {
        Node* target = nullptr;              // null once all its actions were removed
        std::vector<RefPtr<Action>> actions; // null slots are removed actions
        bool paused = false;
        bool listed = false; // in dirty_: it has null slots to drop
    };
    Entry* find(const Node* target) const;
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
};

} // namespace sugar
