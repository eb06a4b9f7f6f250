#include "engine/scene/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace sugar {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!SUGAR_CHECK(action && target, "addAction needs an action and a node")) return;
    Entry* e = find(target);
    if (e) {
        for (auto& slot : e->actions)
            if (slot.action.get() == action) {
                SUGAR_LOGE("ActionManager: the action already runs on this node");
                return;
            }
    } else {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        // Room for a second action at once: most busy nodes run two (a move and a pulse), and
        // their slots then sit beside the entry, where the frame's walk finds them.
        e->actions.reserve(2);
        e->target = target;
        e->paused = paused;
        byTarget_[target] = e;
    }
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopSlot(Entry& e, size_t i) {
    RefPtr<Action> a = std::move(e.actions[i].action); // the slot is empty before stop() runs
    if (a.get() == quickStepping_) quickHeld_ = a;
    if (!e.listed) {
        e.listed = true;
        dirty_.push_back(&e);
    }
    a->stop();
}

void ActionManager::retire(Entry& e) {
    if (!e.target) return;
    byTarget_.erase(e.target);
    e.target = nullptr;
    ++retired_;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = find(action->getTarget());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action.get() == action) {
            stopSlot(*e, i);
            break;
        }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action && e->actions[i].action->getTag() == tag) {
            stopSlot(*e, i);
            break;
        }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    retire(*e);
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action) stopSlot(*e, i);
    if (!updating_) sweep();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : entries_)
        if (e->target) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Entry* e = find(target))
        for (auto& slot : e->actions)
            if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (Entry* e = find(target))
        for (auto& slot : e->actions)
            if (slot.action && !slot.action->isDone()) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

// Taken for nearly every running action every frame: in the loop, not a call away.
[[gnu::always_inline]] inline bool ActionManager::quickStep(Entry& e, size_t j, double dt) {
    const Slot& slot = e.actions[j];
    const Action::Path& way = slot.path;
    Action* leaf = way.leaf;
    if (!leaf || leaf->changeCount() != way.leafChanges) return false;
    // What the step needs of the way is copied: the leaf may start actions on the node, which
    // moves its slots.
    const bool endless = way.endless;
    Action* top = slot.action.get();
    quickStepping_ = top;
    bool stepped;
    if (way.ambient) {
        Node::AmbientChanges ambient;
        stepped = leaf->advanceWithin(dt);
    } else {
        stepped = leaf->advanceWithin(dt);
    }
    if (stepped && !endless && e.target && j < e.actions.size() && e.actions[j].action == top &&
        top->isDone())
        stopSlot(e, j);
    quickStepping_ = nullptr;
    if (quickHeld_) quickHeld_.reset();
    return stepped;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const double step = dt;
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry* e = entries_[i].get();
        if (!e->target || e->paused) continue;
        RefPtr<Node> keep(e->target);
        // Slots are only emptied during the walk, never dropped (the sweep after it does that),
        // so the ones there at the start stay; those added meanwhile wait for the next frame.
        for (size_t j = 0, m = e->actions.size(); j < m; ++j) {
            if (!e->actions[j].action) continue;
            if (quickStep(*e, j, step)) {
                if (!e->target) break;
                continue;
            }
            RefPtr<Action> a = e->actions[j].action;
            a->advance(step);
            if (!e->target) break; // every action of the node was removed meanwhile
            if (j >= e->actions.size() || e->actions[j].action != a) continue;
            if (a->isDone()) {
                stopSlot(*e, j);
                continue;
            }
            Action::Path& path = e->actions[j].path;
            path = Action::Path();
            a->findPath(path);
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    for (Entry* e : dirty_) {
        e->listed = false;
        std::erase_if(e->actions, [](const Slot& slot) { return !slot.action; });
        if (e->actions.empty()) retire(*e);
    }
    dirty_.clear();
    if (retired_ == 0 || retired_ * 2 < entries_.size()) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->target; });
    retired_ = 0;
}

} // namespace sugar
