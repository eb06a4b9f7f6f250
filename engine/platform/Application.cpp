#include "engine/platform/Application.h"

namespace sugar {
namespace {

Application* gCurrent = nullptr;
bool gInBackground = false;

} // namespace

Application::Application() {
    gCurrent = this;
    gInBackground = false;
}

Application::~Application() {
    if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::getInstance() {
    return gCurrent;
}

void Application::notifyEnterBackground() {
    if (gInBackground) return;
    gInBackground = true;
    if (gCurrent) gCurrent->didEnterBackground();
}

void Application::notifyEnterForeground() {
    if (!gInBackground) return;
    gInBackground = false;
    if (gCurrent) gCurrent->willEnterForeground();
}

bool Application::isInBackground() {
    return gInBackground;
}

} // namespace sugar
