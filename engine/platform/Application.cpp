/*
 * Keeps the current application and a background flag for the whole process and turns the
 * backends' reports into callbacks on that application. The flag is kept apart from the object, so
 * a report is recorded even when no application exists.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace sugar {
namespace {

Application* gCurrent = nullptr;
bool gInBackground = false;

std::function<void()>& quitHandler() {
    static std::function<void()>* handler =
        new std::function<void()>(); // lives as long as the process
    return *handler;
}

} // namespace

Application::Application() {
    gCurrent = this;
    gInBackground = false;
}

Application::~Application() {
    // A newer application may have taken the place already; only the one still registered clears
    // it.
    if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::getInstance() {
    return gCurrent;
}

void Application::notifyEnterBackground() {
    if (gInBackground) return;
    // Set before the callback, so a repeated report from inside it does nothing.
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

void Application::requestQuit() {
    if (quitHandler())
        quitHandler()();
    else
        SUGAR_LOGI("Application: asked to quit, and nothing here ends the program");
}

void Application::setQuitHandler(std::function<void()> handler) {
    quitHandler() = std::move(handler);
}

} // namespace sugar
