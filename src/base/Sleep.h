// The one place where the program waits for seconds (retry pauses, paging
// pauses) and reads the run-time clock. Tests swap the hook so they check the
// waits without sleeping.
#pragma once

#include <QtGlobal>

using SleepHook = void (*)(int ms);

void SleepMs(int ms);
// nullptr restores the real sleep.
void SetSleepHook(SleepHook hook);

// Milliseconds since the program started; sites take it as a cache-busting
// stamp.
qint64 RunTimeClockMs();
