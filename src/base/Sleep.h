// The one place where the program waits for seconds (retry pauses, paging
// pauses). Tests swap the hook so they check the waits without sleeping.
#pragma once

using SleepHook = void (*)(int ms);

void SleepMs(int ms);
// nullptr restores the real sleep.
void SetSleepHook(SleepHook hook);
