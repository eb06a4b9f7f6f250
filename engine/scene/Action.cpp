#include "engine/scene/Action.h"

namespace sugar {

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

} // namespace sugar
