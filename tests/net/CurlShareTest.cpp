#include "CurlShare.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace {

// A handle reused for every transfer of a thread must not cost memory per
// transfer: a program runs hundreds of thousands of them.
TEST(CurlShare, ReusingAThreadsHandleKeepsMemoryFlat)
{
    for (bool cookies : {true, false}) {
        for (int i = 0; i < 100; ++i)
            ThreadSharedEasy(cookies);
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 5000; ++i)
            ASSERT_NE(ThreadSharedEasy(cookies), nullptr);
        const size_t after = mallinfo2().uordblks;
        EXPECT_LT(after > before ? after - before : 0, 5000u) << "cookies " << cookies;
    }
}

} // namespace
