// Handing an album's pictures to another downloader (a download manager on
// a server) instead of fetching them here: each picture with everything the
// other program needs to fetch it as this one would.
#pragma once

#include "Records.h"

#include <QByteArray>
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

// The pictures as an aria2 input file (aria2c --input-file): each address
// on a line, followed by indented "dir=", "out=" and one "header=" line per
// header. Cookie lines are left out, since the file is not secret: aria2
// reads them from an exported cookies.txt (--load-cookies).
QByteArray Aria2InputFile(const QList<HandedPicture> &pictures);

// Takes an album's pictures; returns one text per picture, in order: empty
// when the picture was taken, else why it was refused.
using PictureHandOff = std::function<QStringList(const QList<HandedPicture> &)>;
