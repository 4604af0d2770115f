#include "Sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<SleepHook> g_sleepHook{nullptr};
}

void SleepMs(int ms)
{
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
