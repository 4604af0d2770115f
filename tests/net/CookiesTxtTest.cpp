// cookies.txt lines: what is taken, what is refused, and that a cookie read
// from a line comes back the same from the line it is written as.
#include "CookiesTxt.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char *line;
    const char *problem; // empty when the line is a cookie
};

class CookiesTxtLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CookiesTxtLineTest, IsACookieThatRoundTripsOrIsRefusedWithItsReason)
{
    const CookiesTxt parsed = ParseCookiesTxt(GetParam().line);
    if (*GetParam().problem) {
        ASSERT_EQ(parsed.m_badLines.size(), 1);
        EXPECT_TRUE(parsed.m_cookies.isEmpty());
        EXPECT_EQ(parsed.m_badLines.first().m_strReason.toStdString(), GetParam().problem);
        return;
    }
    ASSERT_EQ(parsed.m_cookies.size(), 1) << parsed.m_badLines.value(0).m_strReason.toStdString();
    const NetscapeCookie &cookie = parsed.m_cookies.first();
    const CookiesTxt again = ParseCookiesTxt(CookieTxtLine(cookie));
    ASSERT_EQ(again.m_cookies.size(), 1);
    EXPECT_TRUE(again.m_cookies.first() == cookie) << CookieTxtLine(again.m_cookies.first()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CookiesTxtLineTest,
    ::testing::Values(
        LineCase{".Example.com\tTRUE\t/\tFALSE\t0\tsid\tabc", ""},
        LineCase{"#HttpOnly_pics.example.com\tFALSE\t/a\tTRUE\t4102444800\ts\tv\twith tab", ""},
        LineCase{" pics.example.com \tFALSE\t/\tFALSE\t0\tn\tv", ""},
        LineCase{"pics.example.com FALSE / FALSE 0 y v", "not seven fields separated by tabs"},
        LineCase{"..dots.com\tFALSE\t/\tFALSE\t0\tn\tv", "no domain"},
        // A control byte after the dot would be trimmed away when read again.
        LineCase{".\v.dots.com\tFALSE\t/\tFALSE\t0\tn\tv", "no domain"},
        LineCase{"pics.\x01"
                 "example.com\tFALSE\t/\tFALSE\t0\tn\tv",
                 "no domain"},
        LineCase{"pics.example.com\tYES\t/\tFALSE\t0\tn\tv", "a flag that is neither TRUE nor FALSE"},
        LineCase{"pics.example.com\tFALSE\ta\tFALSE\t0\tn\tv", "a path that does not start with /"},
        LineCase{"pics.example.com\tFALSE\t/\tFALSE\t1E\tn\tv",
                 "an expiry that is not a number of seconds"}));

} // namespace
