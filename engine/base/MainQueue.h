// Work handed to the main thread from other threads (HTTP replies, calls from the host).
//
// Any thread may post; the director runs everything posted, in order, once per frame before
// the scheduler. Game state is only ever touched on the main thread.
#pragma once

#include <functional>

namespace sugar {

namespace MainQueue {

// Queues a task for the main thread. Safe from any thread.
void post(std::function<void()> task);
// Runs the tasks queued so far, in order (main thread only). Tasks posted while running wait
// for the next call. Returns how many ran.
int drain();
// Number of tasks waiting.
int pending();
// Marks the calling thread as the main thread (the director does it once at start).
void adoptCurrentThread();
// Whether the caller is the thread that last adopted the queue.
bool isMainThread();

} // namespace MainQueue

} // namespace sugar
