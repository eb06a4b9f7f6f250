// What the nodes of the running engine reach while they run: the per-frame services (the
// scheduler, the action manager, touch, Back key and text input dispatch), the view's metrics
// and the running scene.
//
// The director drives these and its accessors forward here; it sits above the scene, so nodes
// and widgets ask this context instead of the director. The engine context owns the current one
// (engine/platform/EngineContext.h).
#pragma once

#include "engine/base/Geometry.h"

#include <memory>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TextInputDispatcher;
class TouchDispatcher;

// What the nodes know of the view; the director places the view and keeps this up to date.
struct ViewMetrics {
    Size visible{320, 480};    // the visible area in design points
    float contentScale = 2.0f; // texture pixels per point
};

class SceneContext {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static SceneContext& current();

    Scheduler& scheduler() const { return *scheduler_; }
    ActionManager& actions() const { return *actions_; }
    TouchDispatcher& touches() const { return *touches_; }
    KeypadDispatcher& keypad() const { return *keypad_; }
    TextInputDispatcher& textInput() const { return *textInput_; }

    ViewMetrics& view() { return view_; }
    const ViewMetrics& view() const { return view_; }

    // The scene the director runs (it holds the reference), or null.
    Scene* runningScene() const { return running_; }
    void setRunningScene(Scene* scene) { running_ = scene; }

    ~SceneContext();
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

private:
    friend class Current<SceneContext>;
    friend class EngineContext;
    SceneContext();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<KeypadDispatcher> keypad_;
    std::unique_ptr<TextInputDispatcher> textInput_;
    ViewMetrics view_;
    Scene* running_ = nullptr;
};

} // namespace sugar
