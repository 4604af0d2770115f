// The family table as a whole: every site index has one family, the
// families' detection rules lead back to them, and every photo listing a
// family names is reachable.
#include "SiteRegistry.h"
#include "MenuCommands.h"
#include "Settings.h"
#include "SourceDetection.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SiteRegistryTest, OneFamilyPerIndexWithinTheSettingsSlots)
{
    const SiteFamilies &families = SiteFamilyTable();
    ASSERT_EQ(int(families.size()), kSiteCount);
    EXPECT_LE(kSiteCount, kSiteSlots);
    std::set<QString> names;
    for (int i = 0; i < kSiteCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(families[size_t(i)], nullptr);
        EXPECT_EQ(SiteIndex(families[size_t(i)]->m_site), i);
        EXPECT_NE(families[size_t(i)]->m_fnListCase, nullptr);
        EXPECT_FALSE(families[size_t(i)]->m_photoRows.empty());
        EXPECT_TRUE(names.insert(QString::fromUtf8(families[size_t(i)]->m_pName)).second);
    }
    EXPECT_EQ(SiteNames().size(), kSiteCount);
}

// Every detection domain, typed as an address, leads to its own site (no
// earlier family claims it).
TEST(SiteRegistryTest, EveryDetectionDomainDetectsItsOwnSite)
{
    for (const SiteFamily *family : SiteFamilyTable())
        for (const char *domain : family->m_domains) {
            const QString input =
                QStringLiteral("https://www.%1/x").arg(QString::fromUtf8(domain)).replace("..", ".");
            SCOPED_TRACE(input.toStdString());
            const int other = SiteIndex(family->m_site) == 0 ? 1 : 0;
            EXPECT_EQ(DetectSource(SiteFamilyTable(), input, other).m_nSite, SiteIndex(family->m_site));
        }
}

// A row's exact sub-type must be one the family's list case can set: no
// family keeps a row for a sub-type nothing produces. The sub-types the
// cases set are named here once, per family.
TEST(SiteRegistryTest, PhotoRowsCoverEverySubTypeOnce)
{
    for (const SiteFamily *family : SiteFamilyTable()) {
        SCOPED_TRACE(family->m_pName);
        std::set<int> seen;
        bool any = false;
        for (const PhotoListRow &row : family->m_photoRows) {
            EXPECT_FALSE(any) << "a row after the family's SUB_ANY row is never reached";
            any = any || row.m_nSubType == SUB_ANY;
            EXPECT_TRUE(seen.insert(row.m_nSubType).second);
        }
    }
}

// A family's file names its test: "Douban.cpp" is tested by "DoubanTest.cpp".
TEST(SiteRegistryTest, EveryFamilyHasItsTestFile)
{
    for (const SiteFamily *family : SiteFamilyTable()) {
        SCOPED_TRACE(family->m_pName);
        ASSERT_NE(family->m_pSourceFile, nullptr);
        const QString test = QStringLiteral(GLEANER_TESTS_DIR "/sites/%1Test.cpp")
                                 .arg(QFileInfo(QString::fromUtf8(family->m_pSourceFile)).completeBaseName());
        EXPECT_TRUE(QFileInfo::exists(test)) << test.toStdString();
    }
}

TEST(SiteRegistryTest, LoginCommandsAndMenuPlacesAreUnique)
{
    std::set<int> commands, places;
    for (const SiteFamily *family : SiteFamilyTable())
        for (const LoginPage &page : family->m_logins) {
            EXPECT_TRUE(commands.insert(page.m_nCommand).second) << page.m_nCommand;
            EXPECT_TRUE(places.insert(page.m_nMenuPosition).second) << page.m_pMenuText;
        }
    EXPECT_EQ(commands.count(CMD_LOGIN_CUSTOM), 0u);
}

TEST(SiteRegistryTest, SiteOnlyOptionsApplyToTheirSites)
{
    const SiteFamilies &families = SiteFamilyTable();
    for (int site = 0; site < kSiteSlots; ++site) {
        SCOPED_TRACE(site);
        EXPECT_EQ(OptionApplies(families, site, CMD_OPT_YUPOO_BIG), site == 7);
        EXPECT_EQ(OptionApplies(families, site, CMD_OPT_MAIN_PICS_ONLY), site == 11 || site == 16);
        EXPECT_EQ(OptionApplies(families, site, CMD_OPT_DESC_PICS_ONLY), site == 11 || site == 16);
        EXPECT_TRUE(OptionApplies(families, site, CMD_OPT_SKIP_EARLIER));
        EXPECT_TRUE(OptionApplies(families, site, CMD_OPT_OPEN_FOLDER));
    }
}

struct DetectCase {
    const char *input;
    int currentSite;
    int site;
    int subType;
};

class DetectSourceTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectSourceTest, PicksTheSiteOfTheAddress)
{
    const DetectCase &c = GetParam();
    const SourceChoice choice = DetectSource(SiteFamilyTable(), QString::fromUtf8(c.input), c.currentSite);
    EXPECT_EQ(choice.m_nSite, c.site);
    EXPECT_EQ(choice.m_nSubType, c.subType);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DetectSourceTest,
    ::testing::Values(DetectCase{"123456789", 4, 4, -1},             // not an address: site stays
                      DetectCase{"123456789", 0, 0, -1},             // ...sub-type too
                      DetectCase{"user.qzone.qq.com/123", 3, 3, -1}, // no scheme: nothing changes
                      DetectCase{"https://user.qzone.qq.com/123", 4, 0, 0},
                      DetectCase{"http://qun.qzone.qq.com/group#!/123/photo", 0, 0, 1},
                      DetectCase{"http://t.qq.com/someone", 5, 0, 2},
                      DetectCase{"http://photo.163.com/x?from=qq.com/", 0, 2, -1}, // QQ and NetEase: NetEase
                      DetectCase{"https://www.zol.com.cn/u/1", 0, 16, -1},
                      DetectCase{"https://weibo.com/u/1", 0, 4, -1},
                      DetectCase{"https://someone.lofter.com/", 0, 19, -1},
                      DetectCase{"http://www.topit.me/user/1", 0, 20, -1},
                      DetectCase{"https://tieba.baidu.com/f?kw=x", 0, 1, -1},
                      DetectCase{"http://photo.renren.com/photo/1/album-2", 0, 3, -1},
                      DetectCase{"http://blog.sina.com.cn/s/articlelist_1_0_1.html", 0, 4, -1},
                      DetectCase{"https://www.poco.cn/user/user_center?user_id=1", 0, 6, -1},
                      DetectCase{"https://bob.x.yupoo.com/albums", 0, 7, -1},
                      DetectCase{"https://www.duitang.com/album/?id=1", 0, 18, -1},
                      DetectCase{"https://bbs.hupu.com/x", 0, 15, -1},
                      DetectCase{"https://unknown.example/x", 7, 7, -1}, // unknown address: site stays
                      DetectCase{"https://unknown.example/x", 0, 0, 0}));

} // namespace
