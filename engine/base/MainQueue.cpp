/*
 * Gathers tasks from any thread under one mutex, which also guards the main thread's id, and runs
 * them in batches.
 */
#include "engine/base/MainQueue.h"

#include <mutex>
#include <thread>
#include <vector>

namespace sugar::MainQueue {
namespace {

std::mutex gMutex;
std::vector<std::function<void()>> gTasks;
// Until adoptCurrentThread is called, this is the thread that ran the static initialisation.
std::thread::id gMainThread = std::this_thread::get_id();

} // namespace

void post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(gMutex);
    gTasks.push_back(std::move(task));
}

int drain() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Taking the whole batch lets the tasks run unlocked, so one may call post without
        // deadlock; its new task lands in the emptied gTasks for the next drain.
        tasks.swap(gTasks);
    }
    for (auto& task : tasks) task();
    return static_cast<int>(tasks.size());
}

int pending() {
    std::lock_guard<std::mutex> lock(gMutex);
    return static_cast<int>(gTasks.size());
}

void adoptCurrentThread() {
    std::lock_guard<std::mutex> lock(gMutex);
    gMainThread = std::this_thread::get_id();
}

bool isMainThread() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gMainThread == std::this_thread::get_id();
}

} // namespace sugar::MainQueue
