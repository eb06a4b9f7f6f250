/*
 * Calls the touch dispatcher only when the combined wish, enabled and on screen, differs from
 * registered_, so repeated calls add or remove the owner once.
 */
#include "engine/ui/TouchRegistration.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/SceneContext.h"

namespace sugar {

void TouchRegistration::setEnabled(bool enabled) {
    enabled_ = enabled;
    update();
}

void TouchRegistration::setOnScreen(bool onScreen) {
    onScreen_ = onScreen;
    update();
}

void TouchRegistration::setPriority(int priority) {
    priority_ = priority;
    // While unregistered, the priority is just stored, and update() passes it on at the next
    // registration.
    if (registered_) SceneContext::current().touches().setPriority(priority, owner_);
}

void TouchRegistration::update() {
    bool want = enabled_ && onScreen_;
    if (want == registered_) return;
    registered_ = want;
    TouchDispatcher* touches = &SceneContext::current().touches();
    if (want)
        touches->addTargetedDelegate(owner_, priority_, true);
    else
        touches->removeDelegate(owner_);
}

} // namespace sugar
