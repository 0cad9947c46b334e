/*
 * Keeps one unowned scheduler pointer for the whole program, read and replaced without a lock;
 * asking for it while null throws.
 */
#include "platform/rx/time.h"

#include <stdexcept>

namespace rx {

namespace {
IMainThreadScheduler* g_mainThread = nullptr;
}

IMainThreadScheduler& MainThread() {
    if (g_mainThread == nullptr) {
        throw std::logic_error("No main-thread scheduler: start the engine's frame loop before timed operators");
    }
    return *g_mainThread;
}

IMainThreadScheduler* SetMainThread(IMainThreadScheduler* scheduler) {
    IMainThreadScheduler* previous = g_mainThread;
    // Null is accepted and uninstalls, after which MainThread() throws again.
    g_mainThread = scheduler;
    return previous;
}

}  // namespace rx
