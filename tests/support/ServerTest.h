// Base fixture for tests that talk to the loopback fixture server through the
// engine: isolates the user data folder (cookie file), starts a server,
// points the engine at it and records the waits instead of sleeping.
#pragma once

#include "CookieStore.h"
#include "FixtureServer.h"
#include "Sleep.h"
#include "TestDirs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace fixture {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IsolateUserData();
        ClearCookies(); // tests of one process must not see each other's cookies
        server = std::make_unique<FixtureServer>();
        server->ApplyEnvironment();
        s_sleepCount = 0;
        s_sleptMs = 0;
        Pauses().clear();
        SetSleepHook(&RecordSleep);
    }

    void TearDown() override { SetSleepHook(nullptr); }

    static int SleepCount() { return s_sleepCount.load(); }
    static long long SleptMs() { return s_sleptMs.load(); }
    // Each wait asked for, in order (read it once the waiting threads are done).
    static std::vector<int> &Pauses()
    {
        static std::vector<int> pauses;
        return pauses;
    }

    std::unique_ptr<FixtureServer> server;

private:
    static void RecordSleep(int ms)
    {
        ++s_sleepCount;
        s_sleptMs += ms;
        static std::mutex lock;
        std::lock_guard guard(lock);
        Pauses().push_back(ms);
    }

    static inline std::atomic<int> s_sleepCount{0};
    static inline std::atomic<long long> s_sleptMs{0};
};

} // namespace fixture
