// What a download run did, album by album: the count the site declared, what
// was listed, what arrived, what an earlier run had already fetched, and
// each failure with its reason. Every front end reports from this record,
// and `gleaner-cli retry` reads it back from the file it was written to.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Header lines without any Cookie line: cookies belong to the cookie store,
// never to a file.
QString WithoutCookies(const QString &headers);

struct PictureFailure {
    QString m_strUrl;     // as listed, a fallback after CR LF included
    QString m_strPath;    // the file it was to be saved as
    QString m_strHeaders; // its request header lines, Cookie lines left out
    QString m_strReason;  // for a person: "HTTP 404", "time-out (...)", ...
};

struct AlbumReport {
    QString m_strName;
    QString m_strFolder;    // where its pictures go, ending with "/"
    int m_nDeclared = -1;   // the count the site gave, -1 when it gave none
    int m_nListed = 0;      // pictures handed to the download
    int m_nArrived = 0;     // on disk, whole, now
    int m_nSkipped = 0;     // not fetched: an earlier run brought them
    int m_nDeleted = 0;     // not fetched: they arrived once and the user deleted them
    int m_nDuplicates = 0;  // arrived with bytes the library had: linked or left out
    int m_nSent = 0;        // handed to another downloader instead
    QString m_strListError; // why listing the album failed, if it did
    QList<PictureFailure> m_failures;

    int Failed() const { return m_nListed - m_nArrived - m_nSent; }
    // Nothing of the album is on disk or on its way, and no earlier run
    // accounts for it.
    bool SavedNothing() const
    {
        return m_nArrived == 0 && m_nSent == 0 && m_nSkipped == 0 && m_nDeleted == 0;
    }
    // It had pictures, listed or declared by the site, and none of them came.
    bool CameEmpty() const { return SavedNothing() && (m_nListed > 0 || m_nDeclared > 0); }
    // Reasons counted, most frequent first: "HTTP 404 ×3, time-out ×1". A
    // reason counts by its text before " (".
    QString GroupedReasons() const;
};

struct JobReport {
    QList<AlbumReport> m_albums;
    QString m_strStopReason; // why the run ended early ("stopped", a full disk), or empty

    int Listed() const;
    int Arrived() const;
    int Skipped() const;
    int Deleted() const;
    int Sent() const;
    int Failed() const;
    // Every listed picture arrived or was skipped, no album failed to list
    // or came empty, and the run was not cut short.
    bool Complete() const;

    QByteArray ToJson() const;
    // False when the bytes are not a report.
    static bool FromJson(const QByteArray &json, JobReport &report);
};
