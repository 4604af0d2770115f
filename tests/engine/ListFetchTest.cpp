// The list-fetch dispatcher with scripted site cases: input checks, window
// locking and restoring, completion texts, history, auto-download and stop.
#include "GleanerEngine.h"
#include "RecordingHost.h"
#include "SiteContext.h"
#include "TestDirs.h"

#include <gtest/gtest.h>

#include <thread>

using namespace fixture;

namespace {

// What the scripted cases saw and do; reset by each test.
struct CaseScript {
    // Last input the case received, after the dispatcher trimmed it.
    QString seenInput;
    // Starts at -2, a value neither real sub-types nor -1 use, so an uncalled case stays visible.
    int seenSubType = -2;
    int calls = 0;
    int albums = 0; // albums to add
    bool autoDownload = false;
    bool untilStopped = false; // keep adding until the stop arrives
    QString saveSubDir;
};
// Shared by the free function ScriptedCase and the tests; SetUp resets it before each test.
CaseScript g_script;

// Stops adding as soon as ListStopped is true, and then returns before setting autoDownload, so a
// stopped fetch leaves that flag untouched.
void ScriptedCase(SiteContext &site, QString &input, bool &autoDownload)
{
    ++g_script.calls;
    g_script.seenInput = input;
    g_script.seenSubType = site.SubType();
    site.SetOwnerFolder(g_script.saveSubDir);
    // With untilStopped set, the condition stays true and only the stop check ends the loop.
    for (int i = 0; i < g_script.albums || g_script.untilStopped; ++i) {
        if (site.ListStopped())
            return;
        AlbumEntry album;
        album.m_strName = QStringLiteral("album %1").arg(i);
        site.AddAlbum(album);
        // The 5 ms pause paces the endless mode so the test can count rows and press stop
        // mid-list.
        if (g_script.untilStopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    autoDownload = g_script.autoDownload;
}

// A family for every index; sites 0 (which lists bare input) and 4 run the
// scripted case, the others list nothing.
SiteFamilies ScriptedFamilies()
{
    // Static so the families outlive every table, which holds only their addresses.
    static const std::vector<SiteFamily> families = [] {
        std::vector<SiteFamily> all;
        for (int i = 0; i < kSiteCount; ++i)
            all.push_back({.m_site = Site(i), .m_pName = "site"});
        // Only site 0 takes bare input such as "12345"; site 4 needs an address, as
        // OtherSitesNeedAnAddress shows.
        all[0].m_bBareInput = true;
        all[0].m_fnListCase = ScriptedCase;
        all[4].m_fnListCase = ScriptedCase;
        return all;
    }();
    SiteFamilies table;
    for (const SiteFamily &family : families)
        table.push_back(&family);
    return table;
}

class ListFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_script = CaseScript();
        engine = std::make_unique<CGleanerEngine>(host, appDir.Path());
        engine->SetSiteFamilies(ScriptedFamilies());
        // Without this flag no album is added, as NotReadyAddsNoAlbum checks.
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
    // Site 4 with bare text: the case is never called, yet the window is locked and unlocked,
    // ending with an empty list.
    Fetch(QStringLiteral("someone"), 4, -1);
    EXPECT_EQ(g_script.calls, 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("http://")));
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE), QStringList({QStringLiteral("正在获取相册列表，请稍等..."),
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
    // The owner folder from the case gets a backslash appended; the second sub-folder stays empty.
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("nick name\\"));
    EXPECT_TRUE(engine->m_strSaveSubDir2.isEmpty());
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共2个"));
    EXPECT_EQ(host.Events(),
              QStringList({QStringLiteral("list start"), QStringLiteral("row 0"), QStringLiteral("row 1"),
                           QStringLiteral("list end 2"), QStringLiteral("history 12345")}));
    EXPECT_EQ(engine->m_nListState.load(), LIST_IDLE);

    SettingsBlock saved;
    LoadSoftDat(appDir.Path(), saved);
    EXPECT_EQ(HistoryEntries(saved, HISTORY_INPUT), QStringList{QStringLiteral("12345")});
}

TEST_F(ListFetchTest, HistoryKeepsOneEntryPerInputAndNothingWhenNoAlbumWasFound)
{
    // No album found, so no history entry; the two later fetches find one and add a single entry
    // between them.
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
    // Waits so any download the fetch started has run before its events are checked.
    engine->WaitForDownload();
    EXPECT_TRUE(host.Events().contains(QStringLiteral("select all")));
    EXPECT_FALSE(host.Events().contains(QStringLiteral("start")));

    host.m_bAutoDownload = true;
    // The case's autoDownload only selects all; the download starts only with the host's own flag
    // set and row 0 ticked.
    host.m_checked = {0};
    Fetch(QStringLiteral("12345"));
    engine->WaitForDownload();
    EXPECT_TRUE(host.Events().contains(QStringLiteral("start")));
}

TEST_F(ListFetchTest, SecondPressStopsTheFetchAndKeepsWhatWasFound)
{
    g_script.untilStopped = true;
    host.m_strInput = QStringLiteral("12345");
    // Returns true when a fetch starts and false when the same call stops one.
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
    // A new fetch clears the stopped fetch's albums, so only its own single album remains.
    ASSERT_TRUE(engine->StartOrStopListFetch(0, 0));
    engine->WaitForListFetch();
    EXPECT_EQ(engine->m_pAlbums->Count(), 1);
}

} // namespace
