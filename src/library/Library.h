// The library: one SQLite database of what was downloaded, album by album
// and picture by picture, and of the subscriptions that keep it up to date.
// It is what lets a later run know which pictures arrived, even when the
// folder's marker file was lost or the naming rule changed.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>

struct sqlite3;

// A saved list input: what `update` lists and downloads again.
struct Subscription {
    QString m_strName;
    int m_nSite = 0;
    int m_nSubType = -1;
    QString m_strInput;
    QString m_strSaveDir;
    QByteArray m_namingRule; // the site's naming rule when subscribed (JSON)
    QDateTime m_created;
    QDateTime m_lastUpdate; // invalid until the first update
    int m_nLastNew = -1;    // pictures the last update brought, -1 before one
};

// An album as the library knows it.
struct LibraryAlbum {
    qint64 m_nId = 0;
    QString m_strName;
    QString m_strFolder; // absolute, ending with "/"
};

// What the library holds of one picture of an album.
struct KnownPicture {
    QString m_strIdentity;
    QString m_strFile; // absolute path once arrived, else empty
    qint64 m_nSize = -1;
    QByteArray m_sha256; // hex
    QString m_strAddress;
    QString m_strTitle;
    bool Arrived() const { return !m_strFile.isEmpty(); }
};

struct ArrivedPicture {
    QString m_strIdentity;
    QString m_strAddress;
    QString m_strFile;
    qint64 m_nSize = 0;
    QByteArray m_sha256; // hex
    QString m_strTitle;  // the title or description the site gave, if any
};

class Library {
public:
    Library() = default;
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    // "<data folder>/gleaner/library.sqlite"
    static QString DefaultPath();

    // Opens the database, creating it or bringing an older schema up to
    // date. False, with Error() saying why, when it cannot be used.
    bool Open(const QString &path);
    bool IsOpen() const { return m_db != nullptr; }
    QString Error() const;

    // Subscriptions, by their unique names. Each call returns false with
    // Error() saying why (a taken or unknown name, a disk error).
    bool AddSubscription(const Subscription &subscription);
    QList<Subscription> Subscriptions();
    bool RemoveSubscription(const QString &name);
    bool RenameSubscription(const QString &from, const QString &to);
    bool MarkUpdated(const QString &name, const QDateTime &when, int newPictures);

    // The album of a site's owner with that identity, made when new. A new
    // album takes folder; a known one keeps the folder it had, unless
    // follow is set, and takes the new name.
    LibraryAlbum Album(int site, const QString &owner, const QString &identity, const QString &name,
                       const QString &folder, bool follow);
    // An album that `library import` read from folder and that no listing
    // has claimed yet; its id, or 0.
    qint64 ImportedAlbumAt(const QString &folder);
    // Gives an imported album the identity a listing found for it.
    bool ClaimImported(qint64 albumId, int site, const QString &owner, const QString &identity,
                       const QString &name);
    // Every picture the library holds of an album, by identity: one query
    // per album, so a look-up per picture costs the same at any size.
    QHash<QString, KnownPicture> Pictures(qint64 albumId);
    // The same in the order they were first recorded.
    QList<KnownPicture> AlbumPictures(qint64 albumId);

    // Called from the picture workers as each picture arrives or fails.
    bool Arrived(qint64 albumId, const ArrivedPicture &picture);
    bool Failed(qint64 albumId, const QString &identity, const QString &address, const QString &reason);
    // A file that arrived earlier with these bytes and is still on disk,
    // other than path; empty when there is none.
    QString FileWithContent(const QByteArray &sha256, const QString &path);

    // An album found on disk by `library import`: it has no identity until
    // a listing that would save into the same folder claims it. Returns its
    // id, or 0 on failure.
    qint64 AddImportedAlbum(int site, const QString &folder, const QString &name);

    // Subscriptions, albums and their counts, for scripts.
    QJsonObject ToJson();

private:
    bool Exec(const char *sql);
    bool Migrate();
    bool Fail(const QString &what);  // with SQLite's reason
    bool Refuse(const QString &why); // the request itself was wrong

    sqlite3 *m_db = nullptr;
    QString m_strError;
    std::recursive_mutex m_lock; // the workers record from their own threads
};

// A subscription as scripts read it (`subscriptions --json`, `library --json`).
QJsonObject SubscriptionToJson(const Subscription &subscription);

// The identity of a picture that `library import` found only as a file:
// a listing matches it by the file name it would give the picture.
QString FileIdentity(const QString &fileName);
