// The frame loop of a program that owns its thread (the desktop): poll, step, wait for the next
// frame, until the backend is asked to quit. The web build has its own (web/DirectorLoop.cpp): a
// page may not block, so the browser calls it on each animation frame.
#include "engine/backend/Backend.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/Director.h"

namespace sugar {

int Director::runMainLoop() {
    MainQueue::adoptCurrentThread();
    while (backend_ && !backend_->quitRequested()) {
        backend_->pollEvents();
        stepFrame();
        backend_->waitForNextFrame(interval_);
    }
    return 0;
}

} // namespace sugar
