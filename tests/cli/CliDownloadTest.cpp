// The summary and report file that the downloading commands end with.
#include "CliDownload.h"
#include "CliFetch.h"
#include "JobReport.h"
#include "TestDirs.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// What a call wrote to its output and error streams, and its result.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

QString ReadBack(FILE *stream)
{
    fflush(stream);
    rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, stream)) > 0;)
        bytes.append(buffer, qsizetype(n));
    fclose(stream);
    return QString::fromUtf8(bytes);
}

Finished Finish(const JobReport &report, const ReportOutput &output = {})
{
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    Finished finished;
    finished.exitCode = FinishRun(report, output, out, err);
    finished.out = ReadBack(out);
    finished.err = ReadBack(err);
    return finished;
}

AlbumReport Album(const QString &name, int declared, int listed, int arrived, int skipped)
{
    AlbumReport album;
    album.m_strName = name;
    album.m_strFolder = QStringLiteral("/save/") + name + QLatin1Char('/');
    album.m_nDeclared = declared;
    album.m_nListed = listed;
    album.m_nArrived = arrived;
    album.m_nSkipped = skipped;
    return album;
}

void Fail(AlbumReport &album, const QString &reason)
{
    album.m_failures.append({QStringLiteral("http://p.example.com/%1.jpg").arg(album.m_failures.size()),
                             album.m_strFolder + QStringLiteral("%1.jpg").arg(album.m_failures.size()),
                             QStringLiteral("Referer: http://p.example.com/"), reason});
}

TEST(CliDownloadTest, SummaryHasALinePerAlbumThenTheTotals)
{
    AlbumReport trip = Album(QStringLiteral("Trip %1"), 12, 10, 8, 0);
    Fail(trip, QStringLiteral("time-out (30 s)"));
    Fail(trip, QStringLiteral("HTTP 404"));
    Fail(trip, QStringLiteral("HTTP 404"));
    AlbumReport home = Album(QStringLiteral("家"), -1, 0, 0, 0);
    home.m_strListError = QStringLiteral("HTTP 403 (login needed)");
    JobReport report;
    report.m_albums = {trip, Album(QStringLiteral("Old"), 3, 0, 0, 3),
                       Album(QStringLiteral("Gone"), 7, 0, 0, 0), home};
    report.m_strStopReason = QStringLiteral("stopped");

    const Finished finished = Finish(report);

    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_EQ(
        finished.out.toStdString(),
        "album \"Trip %1\": declared 12, listed 10, arrived 8, skipped 0, failed 2 (HTTP 404 ×2, time-out ×1)\n"
        "album \"Old\": declared 3, listed 0, arrived 0, skipped 3, failed 0\n"
        "album \"Gone\": declared 7, listed 0, arrived 0, skipped 0, failed 0\n"
        "album \"Gone\": nothing saved: 7 declared, none listed\n"
        "album \"家\": declared ?, listed 0, arrived 0, skipped 0, failed 0\n"
        "album \"家\": listing failed: HTTP 403 (login needed)\n"
        "the run ended early: stopped\n"
        "8 pictures arrived, 2 failed\n");
    EXPECT_TRUE(finished.err.isEmpty());
}

TEST(CliDownloadTest, ExitZeroOnlyWhenCompleteAndSomethingWasThere)
{
    AlbumReport failed = Album(QStringLiteral("A"), 2, 2, 1, 0);
    Fail(failed, QStringLiteral("HTTP 404"));
    AlbumReport unlisted = Album(QStringLiteral("B"), 2, 0, 0, 0);
    unlisted.m_strListError = QStringLiteral("HTTP 500");
    JobReport stopped;
    stopped.m_albums = {Album(QStringLiteral("A"), 2, 2, 2, 0)};
    stopped.m_strStopReason = QStringLiteral("stopped");

    struct Case {
        const char *what;
        JobReport report;
        int exitCode;
    } cases[] = {
        {"all arrived", {{Album(QStringLiteral("A"), 2, 2, 2, 0)}, {}}, 0},
        {"all there from an earlier run", {{Album(QStringLiteral("A"), 2, 0, 0, 2)}, {}}, 0},
        {"an empty album", {{Album(QStringLiteral("A"), 0, 0, 0, 0)}, {}}, 1},
        {"an empty album beside a full one",
         {{Album(QStringLiteral("A"), 2, 2, 2, 0), Album(QStringLiteral("B"), 0, 0, 0, 0)}, {}},
         0},
        {"an album that declared pictures and listed none",
         {{Album(QStringLiteral("A"), 2, 2, 2, 0), Album(QStringLiteral("B"), 7, 0, 0, 0)}, {}},
         1},
        {"no album", {}, 1},
        {"a picture failed", {{failed}, {}}, 1},
        {"a listing failed", {{Album(QStringLiteral("A"), 2, 2, 2, 0), unlisted}, {}}, 1},
        {"stopped", stopped, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Finish(c.report).exitCode, c.exitCode) << c.what;
}

TEST(CliDownloadTest, JsonReplacesTheTextAndTheReportFileHoldsTheSame)
{
    fixture::TempDir dir;
    AlbumReport trip = Album(QStringLiteral("Trip"), -1, 2, 1, 0);
    Fail(trip, QStringLiteral("HTTP 404"));
    JobReport report;
    report.m_albums = {trip};

    const Finished finished = Finish(report, {true, dir.File(QStringLiteral("run.json"))});

    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_EQ(finished.out.toUtf8(), report.ToJson());
    EXPECT_EQ(fixture::ReadFileBytes(dir.File(QStringLiteral("run.json"))), report.ToJson());
}

TEST(CliDownloadTest, AReportThatCannotBeWrittenIsAFailure)
{
    fixture::TempDir dir;
    JobReport report;
    report.m_albums = {Album(QStringLiteral("A"), 1, 1, 1, 0)};
    const QString path = dir.File(QStringLiteral("no/such/folder/run.json"));

    const Finished finished = Finish(report, {false, path});

    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_TRUE(finished.out.endsWith(QStringLiteral("1 picture arrived, 0 failed\n")))
        << finished.out.toStdString();
    EXPECT_TRUE(finished.err.contains(QStringLiteral("could not write the report: ") + path))
        << finished.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
