// Base fixture for site-family tests: an engine with the real site tables,
// a recording host and the loopback fixture server answering for the
// sites' real host names.
#pragma once

#include <algorithm>

#include "CookieStore.h"
#include "GleanerEngine.h"
#include "RecordingHost.h"
#include "ServerTest.h"
#include "SiteRegistry.h"
#include "TextToolkit.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable texts in failure messages.
// What lists that ended empty after a page's server error said: that
// error, once per list, in place of the family's own hint.
inline bool NamesServerError(const QStringList &messages, int lists = 1)
{
    return messages.size() == lists
           && std::all_of(messages.cbegin(), messages.cend(), [](const QString &message) {
                  return message.startsWith(QStringLiteral("获取相册列表失败：HTTP 500: http"));
              });
}

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace fixture {

// A canned reply kept under tests/fixtures/ (relative: "<family>/<file>"),
// as bytes. A missing file fails the test.
inline std::string FixtureText(const std::string &relative)
{
    QFile file(QStringLiteral(GLEANER_TESTS_DIR "/fixtures/") + QString::fromStdString(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture " << relative;
        return std::string();
    }
    return file.readAll().toStdString();
}

class SiteTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        engine = std::make_unique<CGleanerEngine>(host, appDir.Path());
        engine->SetSiteFamilies(SiteFamilyTable());
        engine->m_bReady = 1;
        host.m_strSavePath = saveDir.Path();
    }

    void TearDown() override
    {
        engine.reset();
        ServerTest::TearDown();
    }

    // The list fetch for input, on this thread, as the list-fetch button
    // runs it (subType: the sub-type box's selection, -1 when hidden).
    void FetchList(const QString &input, int site = 0, int subType = 0)
    {
        host.m_strInput = input;
        engine->FetchAlbumList(site, subType);
    }

    // Lists one album's pictures into the download job (nothing is
    // downloaded), through the photo-listing table as the download thread
    // does.
    void ListPhotos(int albumIndex)
    {
        StartJob();
        const PhotoLister lister = FindPhotoLister(engine->Family(), engine->m_nSubType);
        ASSERT_TRUE(lister);
        lister(*engine, albumIndex);
    }

    // An empty download job, as the download thread prepares one, for
    // photo-listing operations called directly.
    void StartJob()
    {
        engine->m_job.Clear();
        engine->m_job.m_strFolder = saveDir.Path() + QLatin1Char('/');
    }

    // Writes the switches file (UTF-8) and reloads it into the engine.
    void WriteIni(const QString &text)
    {
        WriteFileBytes(appDir.File(QString::fromUtf8(kIniFileName)), text.toUtf8());
        engine->m_ini = LoadIniSettings(appDir.Path());
    }

    const AlbumEntry &Album(int index) const { return engine->m_pAlbums->At(index); }
    int AlbumCount() const { return engine->m_pAlbums->Count(); }

    // An album as a list fetch of the given site and sub-type leaves it;
    // returns its index.
    int AddListedAlbum(int site, int subType, const QString &name, const QString &url, int kind = 0)
    {
        engine->m_nSite = site;
        engine->m_nSubType = subType;
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        album.m_nKind = kind;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    // What the download job holds after a picture listing.
    QStringList JobUrls() const { return engine->m_job.m_arrUrls; }
    QStringList JobNames() const { return engine->m_job.m_arrFileNames; }

    struct ExpectedAlbum {
        QString name, url, cover;
        int count;
        int kind = 0;
    };

    // The whole album list, in order. Fails fatally on a different number
    // of albums: wrap in ASSERT_NO_FATAL_FAILURE where the test goes on to
    // index them.
    void ExpectAlbums(const std::vector<ExpectedAlbum> &expected) const
    {
        ASSERT_EQ(AlbumCount(), int(expected.size()));
        for (int i = 0; i < AlbumCount(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedAlbum &e = expected[size_t(i)];
            EXPECT_EQ(Album(i).m_strName, e.name);
            EXPECT_EQ(Album(i).m_strUrl, e.url);
            EXPECT_EQ(Album(i).m_strCoverUrl, e.cover);
            EXPECT_EQ(Album(i).m_nPicCount, e.count);
            EXPECT_EQ(Album(i).m_nKind, e.kind);
        }
    }

    // One query value of a recorded request ("" when missing).
    static std::string QueryValue(const RecordedRequest &request, const QString &key)
    {
        const QUrlQuery query(QString::fromStdString(request.query));
        return query.queryItemValue(key, QUrl::FullyDecoded).toStdString();
    }

    // The query with the values of keys (stamps, clocks) replaced by "*".
    static std::string Masked(const RecordedRequest &request, std::initializer_list<const char *> keys)
    {
        QString query = QString::fromStdString(request.query);
        for (const char *key : keys)
            query.replace(QRegularExpression(QStringLiteral("(^|&)%1=[^&]*").arg(QLatin1String(key))),
                          QStringLiteral("\\1%1=*").arg(QLatin1String(key)));
        return query.toStdString();
    }

    // A RandomStamp value: "0." and sixteen digits, or 1.
    static bool IsStamp(const std::string &value)
    {
        static const QRegularExpression stamp(QStringLiteral("^(0\\.\\d{16}|1\\.0{16})$"));
        return stamp.match(QString::fromStdString(value)).hasMatch();
    }

    TempDir appDir;
    TempDir saveDir;
    RecordingHost host;
    std::unique_ptr<CGleanerEngine> engine;
};

// A site test that refetches lists as the list-fetch button does and looks
// at the requests and the job as a whole.
class ListingTest : public SiteTest {
protected:
    // A fresh list fetch, as the list-fetch button starts it.
    void Fetch(const QString &input, int site)
    {
        engine->m_pAlbums->Clear();
        FetchList(input, site, -1);
    }

    QStringList Headers() const { return engine->m_job.m_arrHeaders; }

    QStringList AlbumUrls() const
    {
        QStringList urls;
        for (int i = 0; i < AlbumCount(); ++i)
            urls.append(Album(i).m_strUrl);
        return urls;
    }

    static QString Query(const RecordedRequest &request, const char *key)
    {
        return QString::fromStdString(QueryValue(request, QString::fromLatin1(key)));
    }

    // Every request carried the family's header line.
    void ExpectGzipHeaders() const
    {
        for (const RecordedRequest &request : server->Requests())
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
    }

    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const RecordedRequest &request : server->Requests())
            targets.push_back(request.host + request.target);
        return targets;
    }

    void ExpectAlbum(int index, const QString &name, const QString &url, int count, int kind = 0) const
    {
        SCOPED_TRACE(index);
        ASSERT_LT(index, AlbumCount());
        EXPECT_EQ(Album(index).m_strName, name);
        EXPECT_EQ(Album(index).m_strUrl, url);
        EXPECT_EQ(Album(index).m_nPicCount, count);
        EXPECT_EQ(Album(index).m_nKind, kind);
    }
};

} // namespace fixture
