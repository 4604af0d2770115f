/*
 * Checks AlbumList and DownloadJob. AppendAlbum cleans each name, removing control characters,
 * bidi marks and characters such as ':' '?' '*', then trims it and makes it unique with the lowest
 * free " (n)" counter. It renumbers the entry and returns the new count. Names changed through At
 * are scanned again on the next append, so freed names and counters can be used again. A name left
 * empty becomes a yyyyMMddHHmmss stamp, and Clear restarts both names and numbering. DownloadJob
 * keeps its URL, file name and header arrays the same length.
 */
#include "Records.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

AlbumEntry Album(const QString &name)
{
    AlbumEntry entry;
    entry.m_strName = name;
    return entry;
}

// Returns every name the list holds after the appends, not only those just added.
QStringList AppendAll(AlbumList &list, const QStringList &names)
{
    for (const QString &name : names)
        list.AppendAlbum(Album(name));
    QStringList stored;
    for (int i = 0; i < list.Count(); ++i)
        stored << list.At(i).m_strName;
    return stored;
}

// Same 14-digit form as the stamp names that unusable album names become.
QString Now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// ESC and BEL are removed, leaving "]0;ownedTrip". U+202E, U+2066 and U+2069 are removed, so the
// last two both clean to "picgpj.exe" and the second gets " (1)".
TEST(AlbumListTest, NamesLoseControlCharactersAndBidiMarks)
{
    AlbumList list;
    EXPECT_EQ(
        AppendAll(list, {QStringLiteral("\x1B]0;owned\x07Trip"), QString::fromUtf16(u"pic\u202Egpj.exe"),
                         QString::fromUtf16(u"pic\u2066gpj.exe\u2069")}),
        QStringList({QStringLiteral("]0;ownedTrip"), QStringLiteral("picgpj.exe"),
                     QStringLiteral("picgpj.exe (1)")}));
}

TEST(AlbumListTest, AppendCopiesFieldsAndNumbersEntries)
{
    AlbumEntry entry;
    entry.m_strName = QStringLiteral("  Spring: 2020  ");
    entry.m_strUrl = QStringLiteral("albumid=7");
    entry.m_strCoverUrl = QStringLiteral("https://img.example/c.jpg");
    entry.m_strCreateTime = QStringLiteral("2020-03-01");
    entry.m_strExtra = QStringLiteral("extra");
    entry.m_nPicCount = 12;
    entry.m_nKind = AK_PASSWORD | AK_FRIENDS;
    entry.m_nIndex = 99;
    entry.m_nImage = 5;

    AlbumList list;
    // AppendAlbum returns the count after appending: 1, then 2.
    EXPECT_EQ(list.AppendAlbum(Album(QStringLiteral("first"))), 1);
    EXPECT_EQ(list.AppendAlbum(entry), 2);

    const AlbumEntry &stored = list.At(1);
    // The colon is removed and the outer spaces trimmed, while the inner space stays.
    EXPECT_EQ(stored.m_strName, QStringLiteral("Spring 2020"));
    EXPECT_EQ(stored.m_strUrl, entry.m_strUrl);
    EXPECT_EQ(stored.m_strCoverUrl, entry.m_strCoverUrl);
    EXPECT_EQ(stored.m_strCreateTime, entry.m_strCreateTime);
    EXPECT_EQ(stored.m_strExtra, entry.m_strExtra);
    EXPECT_EQ(stored.m_nPicCount, 12);
    EXPECT_EQ(stored.m_nKind, AK_PASSWORD | AK_FRIENDS);
    // The caller's index of 99 is replaced by the position, and the image by -1.
    EXPECT_EQ(stored.m_nIndex, 1);
    EXPECT_EQ(stored.m_nImage, -1);
    EXPECT_EQ(list.At(0).m_nIndex, 0);
    // The caller's record stays as it was.
    EXPECT_EQ(entry.m_strName, QStringLiteral("  Spring: 2020  "));
}

TEST(AlbumListTest, DuplicateNamesGetTheNextFreeCounter)
{
    // The counter is the lowest unused one, so a "Trip (1)" already present is skipped. Names
    // differing only in case do not collide.
    const struct {
        QStringList in;
        QStringList out;
    } cases[] = {
        {{"Trip", "Trip", "Trip"}, {"Trip", "Trip (1)", "Trip (2)"}},
        {{"Trip (1)", "Trip", "Trip", "Trip"}, {"Trip (1)", "Trip", "Trip (2)", "Trip (3)"}},
        {{"Trip", "trip", "TRIP"}, {"Trip", "trip", "TRIP"}},
        // Names collide after cleaning, and the counter goes on the clean name.
        {{"a:b", "ab", "a?b"}, {"ab", "ab (1)", "ab (2)"}},
        // A name holding a placeholder-like "%1" is not expanded twice.
        {{"50%1 off", "50%1 off"}, {"50%1 off", "50%1 off (1)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.join(u',').toStdString());
        AlbumList list;
        EXPECT_EQ(AppendAll(list, c.in), c.out);
    }
}

TEST(AlbumListTest, NamesChangedThroughAtAreTakenAndFreed)
{
    // Each step renames one entry (as the window's truncation and the adapters do), then
    // appends one more album; the new album's name must be what a scan of the list gives.
    const struct {
        const char *what;
        QStringList before;
        int renamed;
        QString newName;
        QString appended;
        QString expected;
    } cases[] = {
        {"a shortened name is taken", {"Trip to the sea"}, 0, "Trip", "Trip", "Trip (1)"},
        {"a freed counter is used again", {"Trip", "Trip", "Trip"}, 1, "Other", "Trip", "Trip (1)"},
        {"a freed base name is used again", {"Trip", "Trip"}, 0, "Other", "Trip", "Trip"},
        {"a name two entries share stays taken", {"Trip", "Trip (1)"}, 1, "Trip", "Trip (1)", "Trip (1)"},
        {"the counter after the freed one", {"Trip", "Trip", "Trip"}, 2, "x", "Trip", "Trip (2)"},
        {"a numbered-like name is not a counter", {"Trip", "Trip", "Trip (01)"}, 2, "x", "Trip", "Trip (2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AlbumList list;
        AppendAll(list, c.before);
        // At returns a writable entry, and the next append must notice the new name.
        list.At(c.renamed).m_strName = c.newName;
        list.AppendAlbum(Album(c.appended));
        EXPECT_EQ(list.At(list.Count() - 1).m_strName, c.expected);
    }
}

TEST(AlbumListTest, SharedNameFreedByBothEntriesIsFreeAgain)
{
    AlbumList list;
    AppendAll(list, {QStringLiteral("Trip"), QStringLiteral("Trip")});
    // Both entries now hold "Trip". The name becomes free only after both are renamed, as the
    // append at the end shows.
    list.At(1).m_strName = QStringLiteral("Trip");
    list.AppendAlbum(Album(QStringLiteral("Trip")));
    EXPECT_EQ(list.At(2).m_strName, QStringLiteral("Trip (1)"));
    list.At(0).m_strName = QStringLiteral("a");
    list.AppendAlbum(Album(QStringLiteral("Trip")));
    EXPECT_EQ(list.At(3).m_strName, QStringLiteral("Trip (2)"));
    list.At(1).m_strName = QStringLiteral("b");
    list.AppendAlbum(Album(QStringLiteral("Trip")));
    EXPECT_EQ(list.At(4).m_strName, QStringLiteral("Trip"));
}

TEST(AlbumListThreadsTest, ThreadsReadingTheListAtOnceLeaveItsNamesRight)
{
    // The window and the download thread read the list at the same time.
    AlbumList list;
    // The 200 names become "Trip" and then "Trip (1)" to "Trip (199)". Entry 7 holds "Trip (7)",
    // and renaming it frees that counter for the append below.
    AppendAll(list, QStringList(200, QStringLiteral("Trip")));
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&list] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < list.Count(); ++i)
                    (void)list.At(i).m_nIndex;
        });
    for (std::thread &reader : readers)
        reader.join();
    list.At(7).m_strName = QStringLiteral("Other");
    list.AppendAlbum(Album(QStringLiteral("Trip")));
    EXPECT_EQ(list.At(200).m_strName, QStringLiteral("Trip (7)"));
}

TEST(AlbumListTest, UnusableNamesInTheSameSecondBecomeStampAndNumberedStamp)
{
    // Retried so that a tick of the clock between the two appends cannot
    // make the two stamps differ.
    for (int attempt = 0; attempt < 5; ++attempt) {
        AlbumList list;
        const QString before = Now();
        // "?*:" cleans to nothing and QString() is empty, so both get the stamp, the second with "
        // (1)".
        AppendAll(list, {QStringLiteral("?*:"), QString()});
        if (Now() != before)
            continue;
        EXPECT_EQ(list.At(0).m_strName, before);
        EXPECT_EQ(list.At(1).m_strName, before + QStringLiteral(" (1)"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(list.At(0).m_strName).hasMatch());
        return;
    }
    FAIL() << "the clock ticked during every attempt";
}

TEST(AlbumListTest, ClearEmptiesTheListAndNumberingStartsAgain)
{
    AlbumList list;
    AppendAll(list, {QStringLiteral("Trip"), QStringLiteral("Trip")});
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The old names no longer count after Clear, so "Trip" gets no counter and index 0.
    EXPECT_EQ(list.AppendAlbum(Album(QStringLiteral("Trip"))), 1);
    EXPECT_EQ(list.At(0).m_strName, QStringLiteral("Trip"));
    EXPECT_EQ(list.At(0).m_nIndex, 0);
}

TEST(DownloadJobTest, AppendAtAndClearKeepTheArraysInStep)
{
    DownloadJob job;
    job.m_strFolder = QStringLiteral("/save/");
    // A URL field may carry two addresses split by CRLF and still counts as one entry.
    job.Append({QStringLiteral("https://a/1.jpg\r\nhttps://b/1.jpg"), QStringLiteral("1.jpg"), QString()});
    job.Append(
        {QStringLiteral("https://a/2.jpg"), QStringLiteral("2.jpg"), QStringLiteral("Referer: https://a/")});

    ASSERT_EQ(job.Count(), 2);
    EXPECT_EQ(job.m_arrFileNames.size(), 2);
    EXPECT_EQ(job.m_arrHeaders.size(), 2);
    const PhotoEntry second = job.At(1);
    EXPECT_EQ(second.m_strUrl, QStringLiteral("https://a/2.jpg"));
    EXPECT_EQ(second.m_strFileName, QStringLiteral("2.jpg"));
    EXPECT_EQ(second.m_strHeaders, QStringLiteral("Referer: https://a/"));
    EXPECT_EQ(job.At(0).m_strHeaders, QString());

    job.Clear();
    EXPECT_EQ(job.Count(), 0);
    EXPECT_TRUE(job.m_arrFileNames.isEmpty());
    EXPECT_TRUE(job.m_arrHeaders.isEmpty());
    // Clear empties the arrays but keeps the folder.
    EXPECT_EQ(job.m_strFolder, QStringLiteral("/save/"));
}

} // namespace
