/*
 * Keeps a layer's registrations with the touch and keypad dispatchers in step with its settings
 * and with whether it is running. Setters store the new value first and touch the dispatchers only
 * while the layer runs; otherwise the value waits for onEnter(). Leaving the scene unregisters the
 * layer but keeps its settings, so entering again restores the same registrations.
 */
#include "engine/scene/Layer.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/SceneContext.h"

namespace sugar {
namespace {

TouchDispatcher& touches() {
    return SceneContext::current().touches();
}

KeypadDispatcher& keypad() {
    return SceneContext::current().keypad();
}

} // namespace

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    // The position then means the bottom-left corner, while the centre anchor set next still
    // serves as the pivot for rotation and scaling.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(SceneContext::current().view().visible);
    return true;
}

Layer::~Layer() {
    // Removal does not look at the enabled flags, here or in onExit(), so both dispatchers must
    // accept a layer that is not registered. The scene context must still exist when a layer is
    // destroyed.
    touches().removeDelegate(this);
    keypad().removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    if (touchMode_ == TouchMode::OneByOne)
        touches().addTargetedDelegate(this, touchPriority_, swallows_);
    else
        touches().addStandardDelegate(this, touchPriority_);
}

void Layer::reregisterTouches() {
    if (!isRunning()) return;
    // Mode, priority and swallowing are handed over only when the delegate is added, so a change
    // takes effect by removing the layer and adding it again.
    touches().removeDelegate(this);
    if (touchEnabled_) registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Called for disabling too, since that is what removes the old registration.
    reregisterTouches();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    if (touchEnabled_) reregisterTouches();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    if (touchEnabled_) reregisterTouches();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallows_) return;
    swallows_ = swallows;
    if (touchEnabled_) reregisterTouches();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        keypad().addDelegate(this);
    else
        keypad().removeDelegate(this);
}

void Layer::onEnter() {
    // The layer registers before its children do, so children on top of it come first among
    // equal priorities.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) keypad().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    touches().removeDelegate(this);
    keypad().removeDelegate(this);
    Node::onExit();
}

} // namespace sugar
