#include "SiteTokens.h"

#include <gtest/gtest.h>

TEST(SiteTokensTest, ComputeGtkKnownValues)
{
    EXPECT_EQ(ComputeGtk(""), 5381u);
    EXPECT_EQ(ComputeGtk("a"), 177670u);
    // Long texts wrap at 32 bits and keep the top bit clear.
    EXPECT_LT(ComputeGtk(QString(200, QChar(0x4E2D))), 0x80000000u);
}

TEST(SiteTokensTest, GtkPrefersPSkeyAfterTheFirstCharacter)
{
    EXPECT_EQ(GtkFromCookies("uin=o1; p_skey=abc; skey=@xyz"), ComputeGtk("abc"));
    EXPECT_EQ(GtkFromCookies("uin=o1; skey=@xyz"), ComputeGtk("@xyz"));
    // At the very start p_skey does not count, and " skey=" needs its blank.
    EXPECT_EQ(GtkFromCookies("p_skey=abc; skey=@xyz"), ComputeGtk("@xyz"));
    EXPECT_EQ(GtkFromCookies("uin=o1; skey=last"), ComputeGtk("last"));
    EXPECT_EQ(GtkFromCookies(""), 5381u);
}
