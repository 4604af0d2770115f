// Handing an album's pictures to another downloader (a download manager on
// a server) instead of fetching them here: each picture with everything the
// other program needs to fetch it as this one would.
#pragma once

#include "Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct HandedPicture {
    QString m_strUrl;      // the first address (a fallback is not a mirror)
    QString m_strFolder;   // as the naming rule gives it, ending with "/"
    QString m_strFileName; // within the folder
    // Every header line the picture's request carries here: its own
    // (Referer and the like), the cookies of the store for its address and
    // the User-Agent.
    QStringList m_headers;
};

// The pictures of a job, in job order.
QList<HandedPicture> HandedPictures(const DownloadJob &job);

// Takes an album's pictures; returns one text per picture, in order: empty
// when the picture was taken, else why it was refused.
using PictureHandOff = std::function<QStringList(const QList<HandedPicture> &)>;
