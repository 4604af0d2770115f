// The list-fetch dispatcher with scripted site cases: input checks, window
// locking and restoring, completion texts, history, auto-download and stop.
#include "ChangeSource.h"
#include "GleanerEngine.h"
#include "RecordingHost.h"
#include "TestDirs.h"

#include <gtest/gtest.h>

#include <thread>

using namespace fixture;

namespace {

// What the scripted cases saw and do; reset by each test.
struct CaseScript {
    QString seenInput;
    int seenSubType = -2;
    int calls = 0;
    int albums = 0;        // albums to add
    bool autoDownload = false;
    bool untilStopped = false; // keep adding until the stop arrives
    QString saveSubDir;
};
CaseScript g_script;

void ScriptedCase(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    ++g_script.calls;
    g_script.seenInput = input;
    g_script.seenSubType = dlg.m_nSubType;
    dlg.m_strSaveSubDir = g_script.saveSubDir;
    for (int i = 0; i < g_script.albums || g_script.untilStopped; ++i) {
        if (dlg.m_nListState.load() == LIST_STOP)
            return;
        AlbumEntry album;
        album.m_strName = QStringLiteral("album %1").arg(i);
        dlg.AddAlbum(album);
        if (g_script.untilStopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    autoDownload = g_script.autoDownload;
}

class ListFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_script = CaseScript();
        engine = std::make_unique<CGleanerEngine>(host, appDir.Path());
        ListCaseTable cases{};
        cases[0] = ScriptedCase;
        cases[4] = ScriptedCase;
        engine->SetListCaseTable(cases);
        engine->m_bReady = 1;
        host.m_strSavePath = appDir.File(QStringLiteral("save"));
    }

    void Fetch(const QString &input, int site = 0, int subType = 0)
    {
        host.m_strInput = input;
        engine->FetchAlbumList(site, subType);
    }

    TempDir appDir;
    RecordingHost host;
    std::unique_ptr<CGleanerEngine> engine;
};

TEST_F(ListFetchTest, BlankInputAsksForInputAndTouchesNothingElse)
{
    Fetch(QStringLiteral("   "));
    EXPECT_EQ(g_script.calls, 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("请先在输入框里输入")));
    EXPECT_TRUE(host.Events().isEmpty()); // the window was never locked
    EXPECT_TRUE(host.StatusTexts(LABEL_PHASE).isEmpty());
    EXPECT_EQ(engine->m_nListState.load(), LIST_IDLE);
}

TEST_F(ListFetchTest, OtherSitesNeedAnAddressAndEndWithAnEmptyList)
{
    Fetch(QStringLiteral("someone"), 4, -1);
    EXPECT_EQ(g_script.calls, 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("http://")));
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE),
              QStringList({QStringLiteral("正在获取相册列表，请稍等..."),
                           QStringLiteral("获取相册列表完成，共0个")}));
    EXPECT_EQ(host.Events(), QStringList({QStringLiteral("list start"), QStringLiteral("list end 0")}));
}

TEST_F(ListFetchTest, CaseGetsTrimmedInputAndSubTypeAndTheListEndsWithItsCount)
{
    g_script.albums = 2;
    g_script.saveSubDir = QStringLiteral("nick name");
    Fetch(QStringLiteral("  12345 \t"), 0, 1);
    EXPECT_EQ(g_script.seenInput, QStringLiteral("12345"));
    EXPECT_EQ(g_script.seenSubType, 1);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("nick name\\"));
    EXPECT_TRUE(engine->m_strSaveSubDir2.isEmpty());
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共2个"));
    EXPECT_EQ(host.Events(), QStringList({QStringLiteral("list start"), QStringLiteral("row 0"),
                                          QStringLiteral("row 1"), QStringLiteral("list end 2"),
                                          QStringLiteral("history 12345")}));
    EXPECT_EQ(engine->m_nListState.load(), LIST_IDLE);

    SettingsBlock saved;
    LoadSoftDat(appDir.Path(), saved);
    EXPECT_EQ(HistoryEntries(saved, HISTORY_INPUT), QStringList{QStringLiteral("12345")});
}

TEST_F(ListFetchTest, HistoryKeepsOneEntryPerInputAndNothingWhenNoAlbumWasFound)
{
    Fetch(QStringLiteral("12345"));
    EXPECT_FALSE(host.Events().contains(QStringLiteral("history 12345")));
    g_script.albums = 1;
    Fetch(QStringLiteral("12345"));
    Fetch(QStringLiteral("12345"));
    EXPECT_EQ(host.Events().count(QStringLiteral("history 12345")), 1);
}

TEST_F(ListFetchTest, NotReadyAddsNoAlbum)
{
    engine->m_bReady = 0;
    g_script.albums = 3;
    Fetch(QStringLiteral("12345"));
    EXPECT_EQ(engine->m_pAlbums->Count(), 0);
}

TEST_F(ListFetchTest, AutoDownloadStartsOnlyWhenTheFrontEndTicksEverything)
{
    g_script.albums = 1;
    g_script.autoDownload = true;
    Fetch(QStringLiteral("12345"));
    engine->WaitForDownload();
    EXPECT_TRUE(host.Events().contains(QStringLiteral("select all")));
    EXPECT_FALSE(host.Events().contains(QStringLiteral("start")));

    host.m_bAutoDownload = true;
    host.m_checked = {0};
    Fetch(QStringLiteral("12345"));
    engine->WaitForDownload();
    EXPECT_TRUE(host.Events().contains(QStringLiteral("start")));
}

TEST_F(ListFetchTest, SecondPressStopsTheFetchAndKeepsWhatWasFound)
{
    g_script.untilStopped = true;
    host.m_strInput = QStringLiteral("12345");
    ASSERT_TRUE(engine->StartOrStopListFetch(0, 0));
    // Rows shown tell how far the fetch is; the list itself belongs to the
    // fetch thread until it ends.
    while (host.Events().filter(QStringLiteral("row ")).size() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(engine->StartOrStopListFetch(0, 0)); // the button again: stop
    engine->WaitForListFetch();
    const int found = engine->m_pAlbums->Count();
    EXPECT_GE(found, 3);
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共%1个").arg(found));
    EXPECT_EQ(engine->m_nListState.load(), LIST_IDLE);

    // The next press starts a new fetch with an empty list.
    g_script.untilStopped = false;
    g_script.albums = 1;
    ASSERT_TRUE(engine->StartOrStopListFetch(0, 0));
    engine->WaitForListFetch();
    EXPECT_EQ(engine->m_pAlbums->Count(), 1);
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
    const SourceChoice choice = DetectSource(QString::fromUtf8(c.input), c.currentSite);
    EXPECT_EQ(choice.m_nSite, c.site);
    EXPECT_EQ(choice.m_nSubType, c.subType);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DetectSourceTest,
    ::testing::Values(
        DetectCase{"123456789", 4, 4, -1},                          // not an address: site stays
        DetectCase{"123456789", 0, 0, -1},                          // ...sub-type too
        DetectCase{"user.qzone.qq.com/123", 3, 3, -1},              // no scheme: nothing changes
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
        DetectCase{"https://unknown.example/x", 7, 7, -1},          // unknown address: site stays
        DetectCase{"https://unknown.example/x", 0, 0, 0}));

} // namespace
