// The library database on its own: schema versions, subscriptions, albums
// and pictures, in a real SQLite file in a temporary folder.
#include "Library.h"
#include "ContentHash.h"
#include "TestDirs.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class LibraryTest : public ::testing::Test {
protected:
    QString Path() const { return dir.Path() + "/data/library.sqlite"; }
    fixture::TempDir dir;
};

void SetUserVersion(const QString &path, int version)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA user_version=" + std::to_string(version);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(LibraryTest, OpensNewOrCurrentAndRefusesANewerSchema)
{
    {
        Library library;
        ASSERT_TRUE(library.Open(Path())) << library.Error().toStdString();
        Subscription s;
        s.m_strName = "a";
        ASSERT_TRUE(library.AddSubscription(s)) << library.Error().toStdString();
    }
    EXPECT_EQ(QFile::permissions(Path()) & (QFile::ReadOther | QFile::ReadGroup), 0);
    {
        Library again;
        ASSERT_TRUE(again.Open(Path()));
        EXPECT_EQ(again.Subscriptions().size(), 1); // kept, not migrated twice
    }
    SetUserVersion(Path(), 99);
    Library newer;
    EXPECT_FALSE(newer.Open(Path()));
    EXPECT_TRUE(newer.Error().contains("newer gleaner (schema 99)")) << newer.Error().toStdString();
    EXPECT_FALSE(newer.IsOpen());

    Library nowhere;
    EXPECT_FALSE(nowhere.Open(dir.Path())); // a folder is no database
    EXPECT_FALSE(nowhere.Error().isEmpty());
}

TEST_F(LibraryTest, SubscriptionsByUniqueName)
{
    Library library;
    ASSERT_TRUE(library.Open(Path()));
    Subscription s;
    s.m_strName = "trip";
    s.m_nSite = 4;
    s.m_nSubType = -1;
    s.m_strInput = "https://weibo.com/u/1";
    s.m_strSaveDir = "/save";
    s.m_namingRule = R"({"options":64})";
    ASSERT_TRUE(library.AddSubscription(s));
    EXPECT_FALSE(library.AddSubscription(s));
    EXPECT_EQ(library.Error(), "a subscription named \"trip\" exists already");

    const QDateTime when = QDateTime::fromString("2026-12-01T10:00:00Z", Qt::ISODate);
    ASSERT_TRUE(library.MarkUpdated("trip", when, 7));
    ASSERT_TRUE(library.RenameSubscription("trip", "weibo"));
    EXPECT_FALSE(library.RenameSubscription("trip", "x"));
    EXPECT_EQ(library.Error(), "no subscription named \"trip\"");

    const QList<Subscription> list = library.Subscriptions();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].m_strName, "weibo");
    EXPECT_EQ(list[0].m_nSite, 4);
    EXPECT_EQ(list[0].m_strInput, "https://weibo.com/u/1");
    EXPECT_EQ(list[0].m_namingRule, R"({"options":64})");
    EXPECT_EQ(list[0].m_lastUpdate, when);
    EXPECT_EQ(list[0].m_nLastNew, 7);
    EXPECT_TRUE(library.RemoveSubscription("weibo"));
    EXPECT_FALSE(library.RemoveSubscription("weibo"));
    EXPECT_TRUE(library.Subscriptions().isEmpty());
}

TEST_F(LibraryTest, AlbumsKeepTheirFolderAndPicturesTheirLastState)
{
    Library library;
    ASSERT_TRUE(library.Open(Path()));
    const LibraryAlbum album = library.Album(0, "123", "albumid=9", "Trip", "/save/Trip/", false);
    ASSERT_NE(album.m_nId, 0);
    const LibraryAlbum renamed = library.Album(0, "123", "albumid=9", "Journey", "/save/Journey/", false);
    EXPECT_EQ(renamed.m_nId, album.m_nId);
    EXPECT_EQ(renamed.m_strName, "Journey");
    EXPECT_EQ(renamed.m_strFolder, "/save/Trip/");
    EXPECT_EQ(library.Album(0, "123", "albumid=9", "Journey", "/save/Journey/", true).m_strFolder,
              "/save/Journey/");
    EXPECT_NE(library.Album(0, "456", "albumid=9", "Trip", "/save/Trip/", false).m_nId, album.m_nId);

    ASSERT_TRUE(library.Failed(album.m_nId, "p1", "http://p/1.jpg", "HTTP 404"));
    QHash<QString, KnownPicture> known = library.Pictures(album.m_nId);
    ASSERT_TRUE(known.contains("p1"));
    EXPECT_FALSE(known["p1"].Arrived());

    const QString file = dir.Path() + "/1.jpg";
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    bytes.write("\xFF\xD8picture");
    bytes.close();
    const QByteArray sha = FileSha256(file);
    EXPECT_EQ(sha, QCryptographicHash::hash("\xFF\xD8picture", QCryptographicHash::Sha256).toHex());
    ASSERT_TRUE(library.Arrived(album.m_nId, {"p1", "http://p/1.jpg", file, 9, sha}));
    known = library.Pictures(album.m_nId);
    EXPECT_TRUE(known["p1"].Arrived());
    EXPECT_EQ(known["p1"].m_nSize, 9);
    EXPECT_EQ(known["p1"].m_sha256, sha);

    // The same bytes elsewhere: found while the file is there, not after.
    EXPECT_EQ(library.FileWithContent(sha, dir.Path() + "/other.jpg"), file);
    EXPECT_EQ(library.FileWithContent(sha, file), QString());
    QFile::remove(file);
    EXPECT_EQ(library.FileWithContent(sha, dir.Path() + "/other.jpg"), QString());
}

TEST_F(LibraryTest, ImportedAlbumIsClaimedOnceByItsFolder)
{
    Library library;
    ASSERT_TRUE(library.Open(Path()));
    const qint64 imported = library.AddImportedAlbum(0, "/save/Trip/", "Trip");
    ASSERT_NE(imported, 0);
    EXPECT_EQ(library.AddImportedAlbum(0, "/save/Trip/", "Trip"), imported);
    EXPECT_EQ(library.ImportedAlbumAt("/save/Trip/"), imported);
    ASSERT_TRUE(library.ClaimImported(imported, 0, "123", "albumid=9", "Trip"));
    EXPECT_EQ(library.ImportedAlbumAt("/save/Trip/"), 0);
    EXPECT_EQ(library.Album(0, "123", "albumid=9", "Trip", "/elsewhere/", false).m_nId, imported);
}

} // namespace
