// Transfers per host: halved when the host asks to slow down, one more
// after each quiet period, and waiting callers let through as slots free.
#include "HostPacing.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class HostPacingTest : public ::testing::Test {
protected:
    HostPacing pacing{8, [this] { return now; }};
    HostPacing::Clock::time_point now = HostPacing::Clock::now();
    std::atomic<bool> cancel{false};
};

TEST_F(HostPacingTest, ABusyHostGetsHalfItsTransfersAndThenOneMorePerQuietPeriod)
{
    const QString host = QStringLiteral("img.example.com");
    ASSERT_TRUE(pacing.Acquire(host, cancel));
    pacing.Release(host, true);
    EXPECT_EQ(pacing.Limit(host), 4);
    ASSERT_TRUE(pacing.Acquire(host, cancel));
    pacing.Release(host, true);
    EXPECT_EQ(pacing.Limit(host), 2);
    EXPECT_EQ(pacing.Limit(QStringLiteral("other.example.com")), 8); // only that host

    now += HostPacing::kQuietPeriod - std::chrono::seconds(1);
    EXPECT_EQ(pacing.Limit(host), 2);
    now += std::chrono::seconds(1);
    EXPECT_EQ(pacing.Limit(host), 3);
    EXPECT_EQ(pacing.Limit(host), 3); // one step per period
    now += 10 * HostPacing::kQuietPeriod;
    for (int i = 0; i < 10; ++i)
        pacing.Limit(host);
    EXPECT_EQ(pacing.Limit(host), 8); // never above the job's workers
}

TEST_F(HostPacingTest, CallersBeyondTheLimitWaitForAFreeSlotOrTheCancel)
{
    const QString host = QStringLiteral("img.example.com");
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(pacing.Acquire(host, cancel));
    pacing.Release(host, true); // limit 4, 7 active
    std::atomic<bool> got{false};
    std::thread waiter([&] { got = pacing.Acquire(host, cancel); });
    for (int i = 0; i < 3; ++i)
        pacing.Release(host, false); // 4 active: still no room
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(got.load());
    pacing.Release(host, false);
    waiter.join();
    EXPECT_TRUE(got.load());

    std::atomic<bool> gotAfterCancel{true};
    std::thread cancelled([&] { gotAfterCancel = pacing.Acquire(host, cancel); });
    cancel = true;
    cancelled.join();
    EXPECT_FALSE(gotAfterCancel.load());
}

} // namespace
