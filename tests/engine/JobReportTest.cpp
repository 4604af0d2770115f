// The job report: totals, grouped reasons and the JSON file that retry reads.
#include "JobReport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Every failure shares one URL and path and differs only in its reason, so GroupedReasons is
// driven by the reason texts alone.
AlbumReport AlbumWithReasons(const QStringList &reasons)
{
    AlbumReport album;
    for (const QString &reason : reasons)
        album.m_failures.append(
            {QStringLiteral("http://p.example.com/x.jpg"), QStringLiteral("/tmp/x.jpg"), QString(), reason});
    return album;
}

TEST(JobReportTest, ReasonsGroupByTheirTextBeforeTheDetailMostFrequentFirst)
{
    struct Case {
        QStringList reasons;
        // The expected text: each group as "reason ×count", joined by ", ".
        const char *grouped;
    } cases[] = {
        {{}, ""},
        {{"HTTP 404", "time-out (30 s)", "HTTP 404 (after 3 tries)", "HTTP 404"}, "HTTP 404 ×3, time-out ×1"},
        // Ties keep the order in which each reason first came.
        {{"time-out (a)", "HTTP 500", "HTTP 404", "HTTP 404", "time-out (b)"},
         "time-out ×2, HTTP 404 ×2, HTTP 500 ×1"},
        // Only " (" starts a detail; a reason with no text still counts.
        {{"size(1 KB) below minimum", "", "size(1 KB) below minimum"},
         "size(1 KB) below minimum ×2, unknown ×1"},
        {{"磁盘已满 (写入失败)", "磁盘已满"}, "磁盘已满 ×2"},
    };
    // On failure the input reasons are printed joined by '|' to show which case broke. In the
    // second case the text before " (" is "HTTP 404" three times and "time-out" once, giving "HTTP
    // 404 ×3, time-out ×1".
    for (const Case &c : cases)
        EXPECT_EQ(AlbumWithReasons(c.reasons).GroupedReasons().toStdString(), c.grouped)
            << c.reasons.join('|').toStdString();
}

TEST(JobReportTest, CompleteOnlyWhenNothingFailedNoListingFailedAndTheRunWasNotCut)
{
    // Three listed, all arrived and two of them skipped, with no failures: a finished album.
    AlbumReport whole;
    whole.m_nListed = 3;
    whole.m_nArrived = 3;
    whole.m_nSkipped = 2;
    // Four listed but one arrived, so three pictures are missing.
    AlbumReport partial;
    partial.m_nListed = 4;
    partial.m_nArrived = 1;
    // An album whose listing failed; its counts stay at zero.
    AlbumReport unlisted;
    unlisted.m_strListError = QStringLiteral("HTTP 403");

    struct Case {
        const char *what;
        QList<AlbumReport> albums;
        QString stopReason;
        bool complete;
    } cases[] = {
        {"nothing", {}, {}, true},
        {"whole albums", {whole, whole}, {}, true},
        {"a picture missing", {whole, partial}, {}, false},
        {"a listing failed", {whole, unlisted}, {}, false},
        {"stopped", {whole}, QStringLiteral("stopped"), false},
    };
    // A fresh report per case, so no stop reason or album carries over from the one before.
    for (const Case &c : cases) {
        JobReport report;
        report.m_albums = c.albums;
        report.m_strStopReason = c.stopReason;
        EXPECT_EQ(report.Complete(), c.complete) << c.what;
    }

    JobReport report;
    report.m_albums = {whole, partial, unlisted};
    // Listed is 3 + 4 + 0 and Arrived is 3 + 1 + 0.
    EXPECT_EQ(report.Listed(), 7);
    EXPECT_EQ(report.Arrived(), 4);
    EXPECT_EQ(report.Skipped(), 2);
    // Three equals Listed minus Arrived (7 − 4). The failure lists are all empty and whole's two
    // skipped pictures do not change the count.
    EXPECT_EQ(report.Failed(), 3);
}

// Exercises a double quote and non-ASCII text in names, a CR LF joined URL, a header line and an
// empty one, and an album with a listing error and no declared count. The report is also cut by a
// stop reason.
JobReport SampleReport()
{
    AlbumReport trip;
    trip.m_strName = QStringLiteral("旅行 \"2024\"");
    trip.m_strFolder = QStringLiteral("/save/旅行/");
    trip.m_nDeclared = 12;
    trip.m_nListed = 10;
    trip.m_nArrived = 8;
    trip.m_nSkipped = 1;
    trip.m_failures = {
        {QStringLiteral("http://a.example.com/1.jpg\r\nhttp://b.example.com/1.jpg"),
         QStringLiteral("/save/旅行/1.jpg"), QStringLiteral("Referer: http://a.example.com/"),
         QStringLiteral("HTTP 404")},
        {QStringLiteral("http://a.example.com/2.jpg"), QStringLiteral("/save/旅行/2.jpg"), QString(),
         QStringLiteral("time-out (30 s)")},
    };
    AlbumReport home;
    home.m_strName = QStringLiteral("Home");
    home.m_strFolder = QStringLiteral("/save/Home/");
    home.m_strListError = QStringLiteral("HTTP 403 (login needed)");
    JobReport report;
    report.m_albums = {trip, home};
    report.m_strStopReason = QStringLiteral("disk full");
    return report;
}

// Counts derived from the albums are not compared here, only the stored fields.
TEST(JobReportTest, JsonRoundTripKeepsEveryField)
{
    const JobReport written = SampleReport();
    JobReport read;
    ASSERT_TRUE(JobReport::FromJson(written.ToJson(), read));

    EXPECT_EQ(read.m_strStopReason, written.m_strStopReason);
    ASSERT_EQ(read.m_albums.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const AlbumReport &a = read.m_albums[i];
        const AlbumReport &b = written.m_albums[i];
        EXPECT_EQ(a.m_strName, b.m_strName);
        EXPECT_EQ(a.m_strFolder, b.m_strFolder);
        EXPECT_EQ(a.m_nDeclared, b.m_nDeclared);
        EXPECT_EQ(a.m_nListed, b.m_nListed);
        EXPECT_EQ(a.m_nArrived, b.m_nArrived);
        EXPECT_EQ(a.m_nSkipped, b.m_nSkipped);
        EXPECT_EQ(a.m_strListError, b.m_strListError);
        ASSERT_EQ(a.m_failures.size(), b.m_failures.size());
        for (int j = 0; j < a.m_failures.size(); ++j) {
            EXPECT_EQ(a.m_failures[j].m_strUrl, b.m_failures[j].m_strUrl);
            EXPECT_EQ(a.m_failures[j].m_strPath, b.m_failures[j].m_strPath);
            EXPECT_EQ(a.m_failures[j].m_strHeaders, b.m_failures[j].m_strHeaders);
            EXPECT_EQ(a.m_failures[j].m_strReason, b.m_failures[j].m_strReason);
        }
    }
}

TEST(JobReportTest, JsonStatesCountsAndReasonsForScripts)
{
    const QJsonObject root = QJsonDocument::fromJson(SampleReport().ToJson()).object();
    EXPECT_EQ(root["version"].toInt(), 1);
    // The default true makes a missing "complete" key fail the check rather than pass as false.
    EXPECT_EQ(root["complete"].toBool(true), false);
    // The failed total is 2: trip's 10 listed minus 8 arrived, plus nothing from home.
    EXPECT_EQ(root["failed"].toInt(), 2);
    const QJsonObject trip = root["albums"][0].toObject();
    EXPECT_EQ(trip["declared"].toInt(), 12);
    EXPECT_EQ(trip["failed"].toInt(), 2);
    // Each album's reasons use the same grouping as GroupedReasons; "time-out (30 s)" loses its
    // detail.
    EXPECT_EQ(trip["reasons"].toString(), QStringLiteral("HTTP 404 ×1, time-out ×1"));
    // home never sets m_nDeclared, and the file writes that as null rather than a number.
    EXPECT_TRUE(root["albums"][1]["declared"].isNull()); // the site gave no count
}

TEST(JobReportTest, CookieLinesNeverReachTheFile)
{
    JobReport report;
    AlbumReport album;
    album.m_nListed = 1;
    // Cookie lines in any case, with spaces around the colon and ending in CR LF or a bare LF,
    // must all go. X-Cookie-Hint stays because its name is not Cookie.
    album.m_failures.append({QStringLiteral("http://a.example.com/1.jpg"), QStringLiteral("/s/1.jpg"),
                             QStringLiteral("Referer: http://a.example.com/\r\nCookie: sid=SECRET1\r\n"
                                            "cookie:sid=SECRET2\n  COOKIE : sid=SECRET3\r\n"
                                            "X-Cookie-Hint: kept\r\nUser-Agent: UA"),
                             QStringLiteral("HTTP 404")});
    report.m_albums.append(album);

    const QByteArray json = report.ToJson();
    EXPECT_FALSE(json.contains("SECRET")) << json.toStdString();
    JobReport read;
    ASSERT_TRUE(JobReport::FromJson(json, read));
    // The kept lines come back joined by CR LF, in their first order.
    EXPECT_EQ(read.m_albums[0].m_failures[0].m_strHeaders,
              QStringLiteral("Referer: http://a.example.com/\r\nX-Cookie-Hint: kept\r\nUser-Agent: UA"));

    // A hand-edited file does not bring a Cookie line to a request either.
    const QByteArray edited =
        QByteArray(json).replace("User-Agent: UA", "User-Agent: UA\\r\\nCookie: sid=SECRET4");
    ASSERT_TRUE(JobReport::FromJson(edited, read));
    EXPECT_FALSE(read.m_albums[0].m_failures[0].m_strHeaders.contains(QStringLiteral("SECRET")));
}

TEST(JobReportTest, FromJsonRejectsWhatIsNotAReportAndLeavesTheTargetAlone)
{
    const char *album =
        R"({"name":"A","folder":"/s/A/","declared":null,"listed":2,"arrived":1,"skipped":0,)"
        R"("listError":"","failures":[{"url":"http://x/1.jpg","path":"/s/A/1.jpg","headers":"","reason":"HTTP 404"}]})";
    // A valid one-album report that the checked FromJson accepts, the base the bad inputs are
    // measured against.
    const QByteArray good = QByteArray(R"({"version":1,"stopReason":"","albums":[)") + album + "]}";
    JobReport check;
    ASSERT_TRUE(JobReport::FromJson(good, check)); // the cases below differ from this in one place

    auto withAlbum = [](const char *text) {
        return QByteArray(R"({"version":1,"stopReason":"","albums":[)") + text + "]}";
    };
    // Rejected inputs: empty, non-JSON, an array root, version 2, a missing or string version, and
    // a non-string stop reason. Also rejected are non-array albums and a non-object album. Further
    // cases have a string, negative or fractional count, or arrived above listed. The last ones
    // have a string declared count, no failures array, or a failure lacking its url or path.
    const QByteArray bad[] = {
        "",
        "not json",
        "[1,2]",
        R"({"version":2,"stopReason":"","albums":[]})",
        R"({"stopReason":"","albums":[]})",
        R"({"version":"1","stopReason":"","albums":[]})",
        R"({"version":1,"stopReason":3,"albums":[]})",
        R"({"version":1,"stopReason":"","albums":{}})",
        withAlbum("7"),
        withAlbum(R"({"name":"A","listed":"2","arrived":1,"skipped":0,"failures":[]})"),
        withAlbum(R"({"name":"A","listed":-1,"arrived":0,"skipped":0,"failures":[]})"),
        withAlbum(R"({"name":"A","listed":1.5,"arrived":0,"skipped":0,"failures":[]})"),
        withAlbum(R"({"name":"A","listed":1,"arrived":2,"skipped":0,"failures":[]})"),
        withAlbum(R"({"name":"A","declared":"12","listed":1,"arrived":1,"skipped":0,"failures":[]})"),
        withAlbum(R"({"name":"A","listed":1,"arrived":1,"skipped":0})"),
        withAlbum(R"({"name":"A","listed":1,"arrived":0,"skipped":0,"failures":[{"path":"/s/1.jpg"}]})"),
        withAlbum(R"({"name":"A","listed":1,"arrived":0,"skipped":0,"failures":[{"url":"http://x/1.jpg"}]})"),
    };
    for (const QByteArray &bytes : bad) {
        JobReport report;
        // A value set in advance, so any partial write to the target before the rejection would
        // show.
        report.m_strStopReason = QStringLiteral("untouched");
        EXPECT_FALSE(JobReport::FromJson(bytes, report)) << bytes.toStdString();
        EXPECT_EQ(report.m_strStopReason, QStringLiteral("untouched")) << bytes.toStdString();
    }
}

} // namespace
