/*
 * Creates the per-frame services together with the context that owns them and gives access to the
 * current context.
 */
#include "engine/scene/SceneContext.h"

#include "engine/base/Current.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/ActionManager.h"

namespace sugar {

SceneContext& SceneContext::current() {
    return *Current<SceneContext>::get();
}

SceneContext::SceneContext()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchDispatcher>()), keypad_(std::make_unique<KeypadDispatcher>()),
      textInput_(std::make_unique<TextInputDispatcher>()) {}

// Defined here because unique_ptr must see the complete service types to delete them.
SceneContext::~SceneContext() = default;

} // namespace sugar
