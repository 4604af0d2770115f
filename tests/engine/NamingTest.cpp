// Picture names, album folders and the post-processing of downloaded files.
#include "Naming.h"
#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "RecordingHost.h"
#include "TestDirs.h"
#include "TextToolkit.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Site 0's family turns on album creation time in names, which the "?5" case relies on;
// kPlainFamily leaves that flag at its default.
const SiteFamily kTimedFamily{.m_site = Site(0), .m_pName = "timed", .m_bAlbumTimeInNames = true};
const SiteFamily kPlainFamily{.m_site = Site(1), .m_pName = "plain"};

// Each test gets a fresh engine on a recording host, temporary folders, three albums with the same
// creation time, and a job whose folder is the download root.
class NamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_unique<CGleanerEngine>(host, appDir.Path());
        // Site 0 names "?5" after the album's creation time; the others do not.
        engine->SetSiteFamilies({&kTimedFamily, &kPlainFamily, &kPlainFamily, &kPlainFamily, &kPlainFamily});
        // The albums are appended in order, so album indices 0, 1 and 2 below mean these three
        // names; a test that appends one more gets index 3.
        for (const char *name : {"风景", "人物", "动物"}) {
            AlbumEntry album;
            album.m_strName = QString::fromUtf8(name);
            album.m_strCreateTime = QStringLiteral("2020-01-02");
            engine->m_pAlbums->AppendAlbum(album);
        }
        // Every test begins with an empty job rooted at root.
        StartAlbum();
    }

    // Returns a reference into the settings for the engine's current site, so changing m_nSite
    // switches which rule later Rule() calls edit.
    NamingRule &Rule() { return engine->m_settings.m_rules[size_t(engine->m_nSite)]; }

    // Clearing the job forgets the names already given, which lets each album start its own set of
    // names and counters. The folder ends in a slash because names are appended to it directly.
    void StartAlbum()
    {
        engine->m_job.Clear();
        engine->m_job.m_strFolder = root.Path() + "/";
    }

    // Adds pictures and returns the file names the job gave them.
    QStringList Add(const QStringList &descriptions, int album = 0,
                    const QString &url = QStringLiteral("http://p.cn/a/b.jpg"))
    {
        // Each AddPicture call appends one name to the job, so slicing from the earlier count
        // returns exactly this call's names even when the job already holds others.
        const int before = engine->m_job.Count();
        for (const QString &description : descriptions) {
            // A fresh copy for each call, since AddPicture takes the address by non-const
            // reference and may rewrite it (see AddressesAreNormalised).
            QString address = url;
            engine->AddPicture(address, description, QString(), album);
        }
        return engine->m_job.m_arrFileNames.mid(before);
    }

    QString Folder() const { return engine->m_job.m_strFolder; }

    TempDir appDir, root;
    RecordingHost host;
    std::unique_ptr<CGleanerEngine> engine;
};

TEST_F(NamingTest, NameSources)
{
    // Sequence names with a prefix: no uniqueness check needed.
    Rule().m_nNameSource = 1;
    Rule().m_strFilePrefix.SetText("img_");
    // Name source 1 numbers pictures 1, 2 and 3 in order, so three identical descriptions still
    // give distinct names.
    EXPECT_EQ(Add({"a", "a", "a"}), (QStringList{"img_1.jpg", "img_2.jpg", "img_3.jpg"}));

    // After the address: its upper-case extension stays.
    StartAlbum();
    Rule().m_nNameSource = 2;
    Rule().m_strFilePrefix.SetText("");
    // Name source 2 takes the last path segment "DSC_0001.JPG" unchanged.
    EXPECT_EQ(Add({"x"}, 0, "http://p.cn/photos/DSC_0001.JPG"), QStringList{"DSC_0001.JPG"});
    // An address without a path part is numbered.
    EXPECT_EQ(Add({"x"}, 0, "p"), QStringList{"2.jpg"});

    // After the description, else after the album.
    StartAlbum();
    Rule().m_nNameSource = 0;
    // The first description keeps its inner space. The blank one falls back to album 0's name. The
    // third loses its slash, colon and star, which leaves "abcd".
    EXPECT_EQ(Add({"海边 日落", "  ", "a/b:c*d"}), (QStringList{"海边 日落.jpg", "风景.jpg", "abcd.jpg"}));
}

TEST_F(NamingTest, SameNamesGetCountersIgnoringCase)
{
    // The comparison ignores case, so "sunset" gets counter 3 after "Sunset" and "Sunset(2)". A
    // description already ending in ".JPG" keeps that extension, still counts as the same name and
    // gets (4).
    EXPECT_EQ(Add({"Sunset", "Sunset", "sunset", "Sunset.JPG", "Other"}),
              (QStringList{"Sunset.jpg", "Sunset(2).jpg", "sunset(3).jpg", "Sunset(4).JPG", "Other.jpg"}));
    // A new album starts a fresh set of names.
    StartAlbum();
    EXPECT_EQ(Add({"Sunset"}), QStringList{"Sunset.jpg"});
    // The second Add call sees the first call's name in the same album, so the counter goes on
    // across calls.
    EXPECT_EQ(Add({"Sunset"}), QStringList{"Sunset(2).jpg"}); // counters start again too

    // A counted name another title already holds is passed over.
    StartAlbum();
    // "A(3)" is taken literally first. When plain "A" repeats, counter 3 is skipped and the third
    // repeat becomes "A(4)".
    EXPECT_EQ(Add({"A(3)", "A", "A", "A"}), (QStringList{"A(3).jpg", "A.jpg", "A(2).jpg", "A(4).jpg"}));

    // Small albums one after another: each sees its own names, never those
    // of the album before.
    for (const QString name : {"Pair", "Solo"}) {
        StartAlbum();
        EXPECT_EQ(Add({name, name}), (QStringList{name + ".jpg", name + "(2).jpg"}));
    }
}

TEST_F(NamingTest, PlaceholdersInNamesAndFolders)
{
    // This text is what "?8" expands to in the table below.
    engine->m_strSaveSubDir = QStringLiteral("12345");
    // The "?6of?7" case expects "2of3" from this setup, with three albums in the list.
    engine->m_pAlbums->m_nChecked = 2;
    Rule().m_nNameSource = 1;
    const struct {
        const char *prefix;
        int site;
        const char *name;
    } cases[] = {
        {"?9_", 0, "0002_1.jpg"},     {"?1-?3-?4-", 0, "人物-2-2-1.jpg"}, {"?5_", 0, "2020-01-02_1.jpg"},
        {"?5_", 4, "5_1.jpg"}, // "?" goes with the cleaning
        {"?6of?7_", 0, "2of3_1.jpg"}, {"?8_?A_", 0, "12345_0001_1.jpg"},  {"?B", 0, "B1.jpg"},
    };
    // Each case resets the site, the rule and the job, so names from one case cannot add counters
    // to the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        engine->m_nSite = c.site;
        // This is set again inside the loop because Rule() follows m_nSite, and site 4 has its own
        // rule that the assignment before the loop did not touch.
        Rule().m_nNameSource = 1;
        Rule().m_strFilePrefix.SetText(c.prefix);
        StartAlbum();
        // Every case adds one picture to album 1, the second fixture album, whose name "?1"
        // yields.
        EXPECT_EQ(Add({"x"}, 1), QStringList{QString::fromUtf8(c.name)});
    }

    // ?2 in a name marks it numbered; ?B takes the caller's text.
    engine->m_nSite = 0;
    Rule().m_nNameSource = 0;
    Rule().m_strFilePrefix.SetText("");
    // With "?2" in the suffix each name carries its number, so the two "same" descriptions get _1
    // and _2 and no "(2)" counter is added.
    Rule().m_strFileSuffix.SetText("_?2");
    StartAlbum();
    EXPECT_EQ(Add({"same", "same"}), (QStringList{"same_1.jpg", "same_2.jpg"}));
    Rule().m_strFileSuffix.SetText("?B");
    QString url = QStringLiteral("http://p.cn/1.png");
    // The fifth argument is the text "?B" expands to here, so the suffix turns "pic" into
    // "pic-extra".
    engine->AddPicture(url, QStringLiteral("pic"), QString(), 0, QStringLiteral("-extra"),
                       QStringLiteral(".png"));
    EXPECT_EQ(engine->m_job.m_arrFileNames.last(), QStringLiteral("pic-extra.png"));
}

TEST_F(NamingTest, AlbumFolders)
{
    // For album 0, "?3" in the folder prefix and "?9" in the suffix give "1-风景(0001)". The folder
    // is created under the root when the first picture is added.
    Rule().m_strFolderPrefix.SetText("?3-");
    Rule().m_strFolderSuffix.SetText("(?9)");
    Add({"a"}, 0);
    EXPECT_EQ(Folder(), root.Path() + "/1-风景(0001)/");
    EXPECT_TRUE(QFileInfo(Folder()).isDir());

    // Folder mode "无" with no prefix or suffix: the download root itself.
    Rule().m_nFolderMode = 1;
    Rule().m_strFolderPrefix.SetText("");
    Rule().m_strFolderSuffix.SetText("");
    for (int album : {1, 2}) {
        StartAlbum();
        Add({"b"}, album);
        EXPECT_EQ(Folder(), root.Path() + "/");
    }
}

TEST_F(NamingTest, TextsFromSitesStayInsideTheAlbumFolder)
{
    AlbumEntry album;
    album.m_strName = QStringLiteral("../..");
    engine->m_pAlbums->AppendAlbum(album);
    // Album index 3 is the "../.." album just appended. The descriptions are shaped like a Windows
    // path, a relative path and an absolute path, and all must end up as plain names.
    Add({"C:\\Windows\\evil.jpg", "../../x", "/etc/passwd"}, 3);
    EXPECT_TRUE(Folder().startsWith(root.Path() + "/"));
    EXPECT_FALSE(Folder().contains("/../"));
    for (const QString &name : engine->m_job.m_arrFileNames) {
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    }
    // The backslashes and the colon are removed rather than replaced, which leaves "CWindowsevil".
    EXPECT_EQ(engine->m_job.m_arrFileNames.first(), QStringLiteral("CWindowsevil.jpg"));
}

TEST_F(NamingTest, LongNamesFitOneComponentOnDisk)
{
    AlbumEntry album;
    album.m_strName = QString(120, QChar(0x76F8)); // 360 bytes of UTF-8
    engine->m_pAlbums->AppendAlbum(album);
    // With OPT_NAME_FILE on, the descriptions also go into a text file, which the end of the test
    // checks for length.
    Rule().m_nOptions = OPT_NAME_FILE;
    // 200 CJK characters plus one emoji, a surrogate pair in UTF-16. Cutting to 255 bytes must not
    // split the pair, which the replacement-character check would catch.
    const QString description = QString(200, QChar(0x5929)) + QString::fromUtf16(u"\U0001F600");
    const QStringList names = Add({description, description}, 3);

    const QString folderName = QDir(Folder()).dirName();
    EXPECT_LE(folderName.toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
    ASSERT_EQ(names.size(), 2);
    // Both descriptions are cut to the same stem, so the counter must still make the second name
    // distinct.
    EXPECT_TRUE(names[1].endsWith("(2).jpg"));
    for (const QString &name : names) {
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
        // Writing each file shows that the file system accepts the cut name, not only that the
        // name is short enough.
        WriteFileBytes(Folder() + name, "x");
        EXPECT_TRUE(QFileInfo::exists(Folder() + name)) << name.toStdString();
    }
    // The description file is cut the same way and was created.
    const QStringList txt = QDir(Folder()).entryList({"*.txt"});
    ASSERT_EQ(txt.size(), 1);
    EXPECT_LE(txt.first().toUtf8().size(), 255);
}

TEST_F(NamingTest, DeepFoldersKeepAFloorForNames)
{
    // The folder component of 240 characters leaves little room for names.
    engine->m_job.m_strFolder = root.Path() + "/" + QString(240, 'd') + "/";
    QDir().mkpath(engine->m_job.m_strFolder);
    // Even so, the 100-character description keeps 32 characters plus ".jpg".
    EXPECT_EQ(Add({QString(100, 'n')}).first(), QString(32, 'n') + ".jpg");
}

TEST_F(NamingTest, SkipRuleStopsAtThePictureOfTheLastRun)
{
    // OPT_SKIP_EARLIER, with a marker file naming picture 2, makes the run stop when it reaches
    // the picture the last run saved.
    Rule().m_nOptions = OPT_SKIP_EARLIER;
    engine->m_nDownState = DOWN_RUNNING;
    const QString folder = root.Path() + "/风景/";
    QDir().mkpath(folder);
    WriteMarkerFile(folder, QStringLiteral("http://p.cn/2.jpg"));
    for (const char *url : {"http://p.cn/4.jpg", "http://p.cn/3.jpg\r\nhttp://q.cn/3.jpg",
                            "http://p.cn/2.jpg\r\nhttp://q.cn/2.jpg", "http://p.cn/1.jpg"}) {
        // The loop acts like a list thread that stops offering pictures once the engine reports
        // the album done.
        if (engine->m_nDownState.load() == DOWN_ALBUM_DONE)
            break;
        QString address = QString::fromLatin1(url);
        engine->AddPicture(address, QString(), QString(), 0);
    }
    // Only pictures 4 and 3 are kept. Picture 2 matches the marker by its first address, even with
    // a second address after the CRLF, and sets DOWN_ALBUM_DONE instead of being added, so picture
    // 1 is never offered.
    EXPECT_EQ(engine->m_job.Count(), 2);
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_ALBUM_DONE);

    // Off, or with a stop pressed meanwhile, the state is left alone.
    StartAlbum();
    // The option is still on, but the state is already DOWN_STOP, so meeting the marker's address
    // must not overwrite the stop.
    engine->m_nDownState = DOWN_STOP;
    Add({"x"}, 0, "http://p.cn/2.jpg");
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_STOP);
    Rule().m_nOptions = 0;
    engine->m_nDownState = DOWN_RUNNING;
    // With the option off, the marker's picture is added like any other.
    EXPECT_EQ(Add({"x"}, 0, "http://p.cn/2.jpg").size(), 1);
    EXPECT_EQ(engine->m_nDownState.load(), DOWN_RUNNING);
}

TEST_F(NamingTest, AddressesAreNormalised)
{
    QString url = QStringLiteral("Http://p.cn/1.jpg");
    // The scheme's case is lowered in the caller's variable, and the header text is stored with
    // the picture unchanged.
    engine->AddPicture(url, QStringLiteral("a"), QStringLiteral("Referer: http://p.cn/"), 0);
    QString bare = QStringLiteral("//p.cn/2.jpg");
    // An address starting with "//" gets "http:" in front, written back into the caller's
    // variable.
    engine->AddPicture(bare, QStringLiteral("b"), QString(), 0);
    EXPECT_EQ(url, QStringLiteral("http://p.cn/1.jpg"));
    EXPECT_EQ(bare, QStringLiteral("http://p.cn/2.jpg"));
    EXPECT_EQ(engine->m_job.At(0).m_strHeaders, QStringLiteral("Referer: http://p.cn/"));
}

TEST_F(NamingTest, DescriptionFileIsUtf16WithOneByteOrderMark)
{
    Rule().m_nOptions = OPT_NAME_FILE;
    QDir().mkpath(root.File("风景"));
    // A description file with old content already exists; adding pictures replaces it, so only one
    // byte order mark appears, followed by each description and a CRLF in UTF-16.
    WriteFileBytes(root.File("风景/风景.txt"), "old");
    Add({"海", "山"});
    EXPECT_EQ(ReadFileBytes(Folder() + "风景.txt"), "\xFF\xFE" + Utf16Bytes(QStringLiteral("海\r\n山\r\n")));
}

TEST(KnownExtension, Table)
{
    // Matching ignores case and looks only at the last suffix, so "x.y.Png" counts and "a.jpg.txt"
    // does not.
    for (const char *yes : {"a.jpg", "a.JPEG", "x.y.Png", "b.gif", "c.bmp", "d.tif", "e.mp4", "f.MOV"})
        EXPECT_TRUE(HasKnownExtension(yes)) << yes;
    // "tiff" and "webp" are outside the table, and a query string after the extension makes the
    // name unknown.
    for (const char *no : {"a", "a.tiff", "a.webp", "a.jpg.txt", "jpg", "a.jpg?x=1"})
        EXPECT_FALSE(HasKnownExtension(no)) << no;
}

// Each case writes a header and expects the file to be renamed to the paired extension. A name
// without an extension gains one, and unknown or empty content keeps the old name.
TEST(FixPictureFormat, RenamesByContent)
{
    TempDir dir;
    const struct {
        QByteArray head;
        const char *fallback;
        const char *from;
        const char *to;
    } cases[] = {
        {"\xFF\xD8\xFF\xE0", "", "x.png", "x.jpg"},
        {"\x89PNG\r\n\x1A", "", "a.jpg", "a.png"},
        {"GIF89a", "", "b", "b.gif"},
        {"BM....", "", "c.jpg", "c.bmp"},
        {"II*\0", "", "d.jpg", "d.tiff"},
        {QByteArray("\0\0\2\0\0\0\0", 7), "", "e.jpg", "e.tga"},
        {QByteArray("\0\0\1\0\1\0\0", 7), "", "f.jpg", "f.ico"},
        {QByteArray("\0\0\2\0\1\0\0", 7), "", "g.jpg", "g.cur"},
        {"ftypisom", ".mp4", "h.jpg", "h.mp4"},
        {"unknown", "", "i.jpg", "i.jpg"},
        {"", "", "j.gif", "j.gif"},
    };
    // Only the "ftyp" case passes a fallback extension.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        WriteFileBytes(dir.File(c.from), c.head);
        QString path = dir.File(c.from);
        // True for every existing file, including those left under their old name; the path is
        // updated in place.
        EXPECT_TRUE(FixPictureFormat(path, c.fallback));
        EXPECT_EQ(path, dir.File(c.to));
        EXPECT_TRUE(QFileInfo::exists(dir.File(c.to)));
    }
    QString missing = dir.File("missing.jpg");
    // A missing file gives false and leaves the path as it was.
    EXPECT_FALSE(FixPictureFormat(missing, QString()));
    EXPECT_EQ(missing, dir.File("missing.jpg"));
}

TEST(FixJobFormats, StoresTheNewNamesAndUsesTheFallbackForUnknownContent)
{
    TempDir dir;
    DownloadJob job;
    job.m_strFolder = dir.Path() + "/";
    // There are three pictures, but only the first two are written to disk.
    job.Append({"u1", "1.jpg", ""});
    job.Append({"u2", "2.jpg", ""});
    job.Append({"u3", "3.jpg", ""}); // never arrived
    WriteFileBytes(dir.File("1.jpg"), "\x89PNG\r\n\x1A\n");
    WriteFileBytes(dir.File("2.jpg"),
                   "\0\0\0\x18"
                   "ftypmp42");
    // The first file's content gives ".png" and the second takes the ".mp4" fallback. The third
    // never arrived and keeps its name.
    FixJobFormats(job, QStringLiteral(".mp4"));
    EXPECT_EQ(job.m_arrFileNames, (QStringList{"1.png", "2.mp4", "3.jpg"}));

    WriteFileBytes(dir.File("4.jpg"), "????");
    job.Clear();
    job.m_strFolder = dir.Path() + "/";
    job.Append({"u4", "4.jpg", ""});
    // With an empty fallback, unrecognised content leaves the stored name unchanged.
    FixJobFormats(job, QString());
    EXPECT_EQ(job.m_arrFileNames, QStringList{"4.jpg"});
}

} // namespace
