/*
 * Keeps subscriptions, albums and pictures in one SQLite database. Open creates the file, switches
 * to WAL with foreign keys on, and Migrate applies kMigrations from the stored user_version. Each
 * public method holds m_lock and uses Statement objects that finalize when they leave scope.
 * Failures set m_strError, through Fail with SQLite's message or Refuse with a plain reason, and
 * return false, zero or an empty value. Albums are keyed by site, owner and identity, with
 * imported albums using kImportedOwner and their folder until a listing claims them. Pictures are
 * keyed by album and identity, and their sha256 finds files with the same content.
 */
#include "Library.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {

// Each entry brings the schema from its index to the next version; a
// database is brought up step by step, and the version it reached is kept
// in user_version.
const char *const kMigrations[] = {
    R"(CREATE TABLE subscriptions(
         id INTEGER PRIMARY KEY,
         name TEXT NOT NULL UNIQUE,
         site INTEGER NOT NULL,
         subtype INTEGER NOT NULL,
         input TEXT NOT NULL,
         save_dir TEXT NOT NULL,
         naming TEXT NOT NULL,
         created_at TEXT NOT NULL,
         last_update TEXT,
         last_new INTEGER);
       CREATE TABLE albums(
         id INTEGER PRIMARY KEY,
         site INTEGER NOT NULL,
         owner TEXT NOT NULL,
         identity TEXT NOT NULL,
         name TEXT NOT NULL,
         folder TEXT NOT NULL,
         first_seen TEXT NOT NULL,
         last_seen TEXT NOT NULL,
         UNIQUE(site, owner, identity));
       CREATE INDEX albums_folder ON albums(folder);
       CREATE TABLE pictures(
         id INTEGER PRIMARY KEY,
         album_id INTEGER NOT NULL REFERENCES albums(id) ON DELETE CASCADE,
         identity TEXT NOT NULL,
         address TEXT,
         title TEXT,
         file TEXT,
         size INTEGER,
         sha256 TEXT,
         first_seen TEXT NOT NULL,
         arrived_at TEXT,
         failed_at TEXT,
         failure TEXT,
         UNIQUE(album_id, identity));
       CREATE INDEX pictures_sha256 ON pictures(sha256);)",
};
// The schema version is the number of migration entries. With the single entry here it is 1, so
// appending an entry moves every database up by one step on its next Open.
constexpr int kSchemaVersion = int(std::size(kMigrations));

// Albums read from disk have no identity until a listing claims them.
const QString kImportedOwner = QStringLiteral("\x01imported");

QString Now()
{
    // Times are stored as UTC ISO 8601 text, which TimeOf parses back.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        // A length of -1 reads the SQL up to its terminator. When preparation fails, m_ok stays
        // false, so Run and Done report failure.
        m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &Bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // A null QString has no data pointer, so an empty string is bound instead of SQL NULL.
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when Bind
        // returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData() ? utf8.constData() : "", int(utf8.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement &Bind(int index, qint64 number)
    {
        sqlite3_bind_int64(m_stmt, index, number);
        return *this;
    }
    // True while there is a row; Done() says whether the statement ended well.
    bool Step()
    {
        m_last = sqlite3_step(m_stmt);
        return m_last == SQLITE_ROW;
    }
    // Run is for statements executed once: it succeeds when the first step yields a row or
    // finishes.
    bool Run() { return m_ok && (Step() || m_last == SQLITE_DONE); }
    bool Done() const { return m_ok && m_last == SQLITE_DONE; }
    QString Text(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // A NULL column gives a null QString. The length comes from sqlite3_column_bytes rather
        // than from the terminator.
        return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
    }
    qint64 Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    bool m_ok = false;
    int m_last = SQLITE_OK;
};

QDateTime TimeOf(const QString &text)
{
    // Empty text, which is what a NULL column gives, becomes an invalid QDateTime.
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

Library::~Library()
{
    sqlite3_close(m_db);
}

QString Library::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/gleaner/library.sqlite");
}

QString Library::Error() const
{
    return m_strError;
}

bool Library::Fail(const QString &what)
{
    // When a database handle exists, SQLite's own message is appended, as in "cannot save the
    // subscription: <sqlite message>".
    m_strError = m_db ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))) : what;
    return false;
}

bool Library::Refuse(const QString &why)
{
    m_strError = why;
    return false;
}

bool Library::Exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Library::Open(const QString &path)
{
    std::lock_guard lock(m_lock);
    // The parent folder is created first, because SQLite creates the file but not the folders
    // above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        Fail(QStringLiteral("cannot open the library %1").arg(path));
        // The handle is closed even when opening failed, since sqlite3_open_v2 can return a handle
        // in that case.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Only the owner may read or write the database file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Another gleaner updating at the same time waits its turn instead of
    // failing; WAL lets readers go on while a run writes, and a kill loses
    // at most the transaction that was open.
    sqlite3_busy_timeout(m_db, 10000);
    const bool usable = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;")
                        || Fail(QStringLiteral("cannot use the library %1").arg(path));
    if (!usable || !Migrate()) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

bool Library::Migrate()
{
    Statement version(m_db, "PRAGMA user_version");
    if (!version.Step())
        return Fail(QStringLiteral("cannot read the library's version"));
    const qint64 from = version.Int(0);
    // A database with a higher version than kSchemaVersion is refused rather than opened.
    if (from > kSchemaVersion) {
        return Refuse(QStringLiteral("the library was written by a newer gleaner (schema %1)").arg(from));
    }
    // Each step runs in its own IMMEDIATE transaction together with its version bump. A failed
    // step therefore rolls back as a whole, and user_version keeps the last completed step. From
    // version 0, entry 0 runs and user_version becomes 1.
    for (qint64 step = from; step < kSchemaVersion; ++step) {
        const QByteArray bump = "PRAGMA user_version=" + QByteArray::number(step + 1);
        if (!Exec("BEGIN IMMEDIATE"))
            return Fail(QStringLiteral("cannot bring the library up to date"));
        if (!Exec(kMigrations[step]) || !Exec(bump.constData())) {
            Fail(QStringLiteral("cannot bring the library up to date"));
            Exec("ROLLBACK");
            return false;
        }
        if (!Exec("COMMIT"))
            return Fail(QStringLiteral("cannot bring the library up to date"));
    }
    return true;
}

bool Library::AddSubscription(const Subscription &s)
{
    std::lock_guard lock(m_lock);
    Statement taken(m_db, "SELECT 1 FROM subscriptions WHERE name = ?");
    // The name is checked first to give a readable reason; the UNIQUE constraint on name would
    // reject a duplicate too.
    if (taken.Bind(1, s.m_strName).Step())
        return Refuse(QStringLiteral("a subscription named \"%1\" exists already").arg(s.m_strName));
    Statement insert(m_db,
                     "INSERT INTO subscriptions(name, site, subtype, input, save_dir, naming, created_at)"
                     " VALUES(?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, s.m_strName).Bind(2, s.m_nSite).Bind(3, s.m_nSubType).Bind(4, s.m_strInput);
    insert.Bind(5, s.m_strSaveDir).Bind(6, QString::fromUtf8(s.m_namingRule)).Bind(7, Now());
    return insert.Run() || Fail(QStringLiteral("cannot save the subscription"));
}

QList<Subscription> Library::Subscriptions()
{
    std::lock_guard lock(m_lock);
    QList<Subscription> list;
    Statement select(m_db,
                     "SELECT name, site, subtype, input, save_dir, naming, created_at, last_update,"
                     " last_new FROM subscriptions ORDER BY name");
    while (select.Step()) {
        Subscription s;
        s.m_strName = select.Text(0);
        s.m_nSite = int(select.Int(1));
        s.m_nSubType = int(select.Int(2));
        s.m_strInput = select.Text(3);
        s.m_strSaveDir = select.Text(4);
        s.m_namingRule = select.Text(5).toUtf8();
        s.m_created = TimeOf(select.Text(6));
        s.m_lastUpdate = TimeOf(select.Text(7));
        // A NULL last_new, meaning the subscription has never been updated, is returned as -1.
        s.m_nLastNew = select.IsNull(8) ? -1 : int(select.Int(8));
        list.append(s);
    }
    return list;
}

bool Library::RemoveSubscription(const QString &name)
{
    std::lock_guard lock(m_lock);
    Statement remove(m_db, "DELETE FROM subscriptions WHERE name = ?");
    if (!remove.Bind(1, name).Run())
        return Fail(QStringLiteral("cannot remove the subscription"));
    // The statement succeeding with no changed rows means the name matched nothing.
    if (sqlite3_changes(m_db) == 0)
        return Refuse(QStringLiteral("no subscription named \"%1\"").arg(name));
    return true;
}

bool Library::RenameSubscription(const QString &from, const QString &to)
{
    std::lock_guard lock(m_lock);
    Statement taken(m_db, "SELECT 1 FROM subscriptions WHERE name = ?");
    // Renaming onto a name that is already used is refused before the update runs.
    if (taken.Bind(1, to).Step())
        return Refuse(QStringLiteral("a subscription named \"%1\" exists already").arg(to));
    Statement rename(m_db, "UPDATE subscriptions SET name = ? WHERE name = ?");
    if (!rename.Bind(1, to).Bind(2, from).Run())
        return Fail(QStringLiteral("cannot rename the subscription"));
    if (sqlite3_changes(m_db) == 0)
        return Refuse(QStringLiteral("no subscription named \"%1\"").arg(from));
    return true;
}

bool Library::MarkUpdated(const QString &name, const QDateTime &when, int newPictures)
{
    std::lock_guard lock(m_lock);
    Statement mark(m_db, "UPDATE subscriptions SET last_update = ?, last_new = ? WHERE name = ?");
    // The time is stored in UTC whatever zone the caller passes.
    mark.Bind(1, when.toUTC().toString(Qt::ISODate)).Bind(2, newPictures).Bind(3, name);
    return mark.Run() || Fail(QStringLiteral("cannot record the update"));
}

LibraryAlbum Library::Album(int site, const QString &owner, const QString &identity, const QString &name,
                            const QString &folder, bool follow)
{
    std::lock_guard lock(m_lock);
    const QString now = Now();
    // A new album gets first_seen and last_seen set to now. A known album keeps its first_seen,
    // takes the new name and last_seen, and changes folder only when follow (?7) is true.
    Statement upsert(m_db,
                     "INSERT INTO albums(site, owner, identity, name, folder, first_seen, last_seen)"
                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?6)"
                     " ON CONFLICT(site, owner, identity) DO UPDATE SET name = ?4, last_seen = ?6,"
                     " folder = CASE WHEN ?7 THEN ?5 ELSE folder END");
    upsert.Bind(1, site).Bind(2, owner).Bind(3, identity).Bind(4, name).Bind(5, folder).Bind(6, now);
    if (!upsert.Bind(7, qint64(follow)).Run()) {
        Fail(QStringLiteral("cannot record the album"));
        return {};
    }
    // The row is read back by its key, because the update path of the upsert leaves no new rowid
    // to take.
    Statement select(m_db,
                     "SELECT id, name, folder FROM albums WHERE site = ? AND owner = ? AND identity = ?");
    if (!select.Bind(1, site).Bind(2, owner).Bind(3, identity).Step())
        return {};
    return {select.Int(0), select.Text(1), select.Text(2)};
}

qint64 Library::AddImportedAlbum(int site, const QString &folder, const QString &name)
{
    std::lock_guard lock(m_lock);
    // An imported album already recorded at this folder is returned, so importing the same folder
    // again adds no row.
    if (const qint64 known = ImportedAlbumAt(folder))
        return known;
    const QString now = Now();
    Statement insert(m_db,
                     "INSERT INTO albums(site, owner, identity, name, folder, first_seen, last_seen)"
                     " VALUES(?1, ?2, ?3, ?4, ?3, ?5, ?5)");
    insert.Bind(1, site).Bind(2, kImportedOwner).Bind(3, folder).Bind(4, name).Bind(5, now);
    if (!insert.Run()) {
        Fail(QStringLiteral("cannot record the album"));
        return 0;
    }
    return sqlite3_last_insert_rowid(m_db);
}

qint64 Library::ImportedAlbumAt(const QString &folder)
{
    std::lock_guard lock(m_lock);
    Statement select(m_db, "SELECT id FROM albums WHERE owner = ? AND folder = ?");
    return select.Bind(1, kImportedOwner).Bind(2, folder).Step() ? select.Int(0) : 0;
}

bool Library::ClaimImported(qint64 albumId, int site, const QString &owner, const QString &identity,
                            const QString &name)
{
    std::lock_guard lock(m_lock);
    // Claiming replaces the imported owner with the listing's owner and identity, after which
    // ImportedAlbumAt no longer finds this album.
    Statement claim(m_db,
                    "UPDATE albums SET site = ?, owner = ?, identity = ?, name = ?, last_seen = ?"
                    " WHERE id = ?");
    claim.Bind(1, site).Bind(2, owner).Bind(3, identity).Bind(4, name).Bind(5, Now()).Bind(6, albumId);
    return claim.Run() || Fail(QStringLiteral("cannot record the album"));
}

QHash<QString, KnownPicture> Library::Pictures(qint64 albumId)
{
    QHash<QString, KnownPicture> pictures;
    // Keyed by picture identity, which is unique within an album, so no entries are lost.
    for (const KnownPicture &picture : AlbumPictures(albumId))
        pictures.insert(picture.m_strIdentity, picture);
    return pictures;
}

QList<KnownPicture> Library::AlbumPictures(qint64 albumId)
{
    std::lock_guard lock(m_lock);
    QList<KnownPicture> pictures;
    Statement select(
        m_db,
        "SELECT identity, file, size, sha256, address, title FROM pictures WHERE album_id = ? ORDER BY id");
    select.Bind(1, albumId);
    while (select.Step()) {
        KnownPicture picture;
        picture.m_strIdentity = select.Text(0);
        picture.m_strFile = select.Text(1);
        // A picture without a recorded size, such as one that only failed, gets -1.
        picture.m_nSize = select.IsNull(2) ? -1 : select.Int(2);
        picture.m_sha256 = select.Text(3).toLatin1();
        picture.m_strAddress = select.Text(4);
        picture.m_strTitle = select.Text(5);
        pictures.append(picture);
    }
    return pictures;
}

bool Library::Arrived(qint64 albumId, const ArrivedPicture &picture)
{
    std::lock_guard lock(m_lock);
    const QString now = Now();
    // On conflict first_seen is kept, and an arrival clears any earlier failure.
    Statement upsert(m_db,
                     "INSERT INTO pictures(album_id, identity, address, file, size, sha256, first_seen,"
                     " arrived_at, title) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8)"
                     " ON CONFLICT(album_id, identity) DO UPDATE SET address = ?3, file = ?4, size = ?5,"
                     " sha256 = ?6, arrived_at = ?7, title = ?8, failed_at = NULL, failure = NULL");
    upsert.Bind(1, albumId).Bind(2, picture.m_strIdentity).Bind(3, picture.m_strAddress);
    upsert.Bind(4, picture.m_strFile).Bind(5, picture.m_nSize).Bind(6, QString::fromLatin1(picture.m_sha256));
    upsert.Bind(7, now).Bind(8, picture.m_strTitle);
    return upsert.Run() || Fail(QStringLiteral("cannot record the picture"));
}

bool Library::Failed(qint64 albumId, const QString &identity, const QString &address, const QString &reason)
{
    std::lock_guard lock(m_lock);
    const QString now = Now();
    // A failure keeps the file, size and sha256 of an earlier arrival and only updates the address
    // and failure fields.
    Statement upsert(m_db,
                     "INSERT INTO pictures(album_id, identity, address, first_seen, failed_at, failure)"
                     " VALUES(?1, ?2, ?3, ?4, ?4, ?5)"
                     " ON CONFLICT(album_id, identity) DO UPDATE SET address = ?3, failed_at = ?4,"
                     " failure = ?5");
    upsert.Bind(1, albumId).Bind(2, identity).Bind(3, address).Bind(4, now).Bind(5, reason);
    return upsert.Run() || Fail(QStringLiteral("cannot record the picture"));
}

QString Library::FileWithContent(const QByteArray &sha256, const QString &path)
{
    std::lock_guard lock(m_lock);
    // The path itself is excluded so that a file is never matched with itself. Each candidate must
    // still exist and have its recorded size, and the first such file is returned.
    Statement select(m_db,
                     "SELECT file, size FROM pictures WHERE sha256 = ? AND file IS NOT NULL AND file <> ?");
    select.Bind(1, QString::fromLatin1(sha256)).Bind(2, path);
    while (select.Step()) {
        const QFileInfo file(select.Text(0));
        if (file.isFile() && file.size() == select.Int(1))
            return file.filePath();
    }
    return QString();
}

QJsonObject Library::ToJson()
{
    std::lock_guard lock(m_lock);
    QJsonArray subscriptions;
    for (const Subscription &s : Subscriptions())
        subscriptions.append(SubscriptionToJson(s));
    QJsonArray albums;
    // The LEFT JOIN keeps albums without pictures, with counts of 0. COUNT of a column counts its
    // non-NULL values, so arrived counts the rows with arrived_at set and failed counts those with
    // failure set.
    Statement select(m_db,
                     "SELECT a.site, a.owner, a.identity, a.name, a.folder, a.last_seen,"
                     " COUNT(p.id), COUNT(p.arrived_at), COUNT(p.failure)"
                     " FROM albums a LEFT JOIN pictures p ON p.album_id = a.id"
                     " GROUP BY a.id ORDER BY a.id");
    while (select.Step()) {
        // For imported albums, the owner and identity are written as null.
        const bool imported = select.Text(1) == kImportedOwner;
        albums.append(QJsonObject{
            {QStringLiteral("site"), select.Int(0)},
            {QStringLiteral("owner"), imported ? QJsonValue() : QJsonValue(select.Text(1))},
            {QStringLiteral("identity"), imported ? QJsonValue() : QJsonValue(select.Text(2))},
            {QStringLiteral("name"), select.Text(3)},
            {QStringLiteral("folder"), select.Text(4)},
            {QStringLiteral("lastSeen"), select.Text(5)},
            {QStringLiteral("pictures"), select.Int(6)},
            {QStringLiteral("arrived"), select.Int(7)},
            {QStringLiteral("failed"), select.Int(8)},
        });
    }
    return {{QStringLiteral("subscriptions"), subscriptions}, {QStringLiteral("albums"), albums}};
}

QJsonObject SubscriptionToJson(const Subscription &s)
{
    // The naming rule and creation time are not included in the JSON.
    return QJsonObject{
        {QStringLiteral("name"), s.m_strName},
        {QStringLiteral("site"), s.m_nSite},
        {QStringLiteral("subtype"), s.m_nSubType},
        {QStringLiteral("input"), s.m_strInput},
        {QStringLiteral("save"), s.m_strSaveDir},
        {QStringLiteral("lastUpdate"),
         s.m_lastUpdate.isValid() ? QJsonValue(s.m_lastUpdate.toString(Qt::ISODate)) : QJsonValue()},
        {QStringLiteral("lastNew"), s.m_nLastNew < 0 ? QJsonValue() : QJsonValue(s.m_nLastNew)},
    };
}

QString FileIdentity(const QString &fileName)
{
    // The name is case-folded, so "A.JPG" and "a.jpg" both become "file:a.jpg".
    return QStringLiteral("file:") + fileName.toCaseFolded();
}
