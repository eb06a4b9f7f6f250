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
        for (auto& a : e->actions)
            if (a.get() == action) {
                SUGAR_LOGE("ActionManager: the action already runs on this node");
                return;
            }
    } else {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        byTarget_[target] = e;
    }
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopSlot(Entry& e, size_t i) {
    RefPtr<Action> a = std::move(e.actions[i]); // the slot is empty before stop() runs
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
        if (e->actions[i].get() == action) {
            stopSlot(*e, i);
            break;
        }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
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
        if (e->actions[i]) stopSlot(*e, i);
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
        for (auto& a : e->actions)
            if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (Entry* e = find(target))
        for (auto& a : e->actions)
            if (a && !a->isDone()) ++n;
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

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry* e = entries_[i].get();
        if (!e->target || e->paused) continue;
        RefPtr<Node> keep(e->target);
        for (size_t j = 0, m = e->actions.size(); j < m && j < e->actions.size(); ++j) {
            if (!e->actions[j]) continue;
            RefPtr<Action> a = e->actions[j];
            a->advance(dt);
            if (!e->target) break; // every action of the node was removed meanwhile
            if (a->isDone() && j < e->actions.size() && e->actions[j] == a) stopSlot(*e, j);
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    for (Entry* e : dirty_) {
        e->listed = false;
        std::erase_if(e->actions, [](const RefPtr<Action>& a) { return !a; });
        if (e->actions.empty()) retire(*e);
    }
    dirty_.clear();
    if (retired_ == 0 || retired_ * 2 < entries_.size()) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->target; });
    retired_ = 0;
}

} // namespace sugar
