/*
 * Routes waits through an optional hook that is swapped atomically, and measures milliseconds
 * since static initialisation on the steady clock.
 */
#include "Sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<SleepHook> g_sleepHook{nullptr};
const auto g_started = std::chrono::steady_clock::now();
} // namespace

void SleepMs(int ms)
{
    // The hook gets ms unchanged, even zero or negative; only the real sleep skips those values.
    if (SleepHook hook = g_sleepHook.load()) {
        hook(ms);
        return;
    }
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleepHook(SleepHook hook)
{
    g_sleepHook.store(hook);
}

qint64 RunTimeClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - g_started).count();
}
