// Calls a function as an instant step, usually at the end of a sequence.
#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace sugar {

class CallFunc : public ActionInstant {
public:
    // Calls fn().
    static CallFunc* create(std::function<void()> fn);
    // Calls fn(node) with the node the action runs on.
    static CallFunc* withNode(std::function<void(Node*)> fn);
    // Calls fn(node, data) with the node and a pointer given here (not owned).
    static CallFunc* withData(std::function<void(Node*, void*)> fn, void* data);

    bool init(std::function<void(Node*, void*)> fn, void* data);

protected:
    void execute() override;

private:
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
};

} // namespace sugar
