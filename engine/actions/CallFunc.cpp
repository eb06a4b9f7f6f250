/*
 * Wraps the callback forms into one signature, which execute() calls with the target and the
 * stored pointer.
 */
#include "engine/actions/CallFunc.h"

namespace sugar {

CallFunc* CallFunc::create(std::function<void()> fn) {
    // An empty function is passed on as empty. Wrapped in a lambda it would get past the test in
    // execute() and throw when called.
    if (!fn) return createAutoreleased<CallFunc>(nullptr, nullptr);
    return createAutoreleased<CallFunc>([fn](Node*, void*) { fn(); }, nullptr);
}

CallFunc* CallFunc::withNode(std::function<void(Node*)> fn) {
    if (!fn) return createAutoreleased<CallFunc>(nullptr, nullptr);
    return createAutoreleased<CallFunc>([fn](Node* node, void*) { fn(node); }, nullptr);
}

CallFunc* CallFunc::withData(std::function<void(Node*, void*)> fn, void* data) {
    return createAutoreleased<CallFunc>(std::move(fn), data);
}

bool CallFunc::init(std::function<void(Node*, void*)> fn, void* data) {
    fn_ = std::move(fn);
    data_ = data;
    return true;
}

void CallFunc::execute() {
    if (fn_) fn_(target_, data_);
}

} // namespace sugar
