#include "LibraryImport.h"

#include "ContentHash.h"
#include "DownloadLists.h"
#include "Library.h"
#include "PictureIdentity.h"
#include "SourceDetection.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Files the download writes beside the pictures: the marker, the address
// and name lists, the album's metadata, parts of unfinished transfers and
// the parts kept for resuming.
bool IsPicture(const QFileInfo &file)
{
    static const QStringList kNotPictures = {
        QStringLiteral("kro"),  QStringLiteral("lst"),  QStringLiteral("txt"),    QStringLiteral("json"),
        QStringLiteral("part"), QStringLiteral("link"), QStringLiteral("resume"), QStringLiteral("info")};
    return !file.fileName().startsWith(QLatin1Char('.'))
           && !kNotPictures.contains(file.suffix(), Qt::CaseInsensitive);
}

// The marker's addresses: its first line and the arrivals after it.
QStringList MarkerAddresses(const QString &folder)
{
    QStringList addresses;
    const QString first = ReadMarkerLine(folder);
    if (!first.isEmpty())
        addresses.append(first);
    for (const QString &address : ReadMarkerArrivals(folder))
        addresses.append(address);
    return addresses;
}

int SiteOf(const SiteFamilies &families, const QStringList &addresses, int site)
{
    if (site >= 0 || addresses.isEmpty())
        return site;
    return DetectSource(families, addresses.first(), -1).m_nSite;
}

// One album folder; the number of pictures read, or -1 on a library error.
int ImportAlbum(Library &library, const SiteFamilies &families, const QString &folder, int site)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    const QStringList marked = MarkerAddresses(folder);
    QFileInfoList pictures;
    for (const QFileInfo &file : files)
        if (IsPicture(file))
            pictures.append(file);
    if (pictures.isEmpty() && marked.isEmpty())
        return 0;
    site = SiteOf(families, marked, site);
    const qint64 album = library.AddImportedAlbum(site, folder, QDir(folder).dirName());
    if (album == 0)
        return -1;
    for (const QFileInfo &file : pictures) {
        const ArrivedPicture picture{FileIdentity(file.fileName()), QString(), file.absoluteFilePath(),
                                     file.size(), FileSha256(file.absoluteFilePath())};
        if (!library.Arrived(album, picture))
            return -1;
    }
    // The marker knows addresses, not files: such a picture stands as long
    // as the marker does.
    const SiteFamily *family = FamilyOf(families, site);
    const QString marker = folder + QLatin1String(kMarkerFileName);
    for (const QString &address : marked) {
        if (!library.Arrived(album, {PictureIdentity(family, address), address, marker, -1, QByteArray()}))
            return -1;
    }
    return int(pictures.size() + marked.size());
}

} // namespace

ImportResult ImportFolders(Library &library, const SiteFamilies &families, const QString &folder, int site)
{
    ImportResult result;
    const QFileInfo root(folder);
    if (!root.isDir()) {
        result.m_strError = QStringLiteral("no folder %1").arg(folder);
        return result;
    }
    QStringList folders = {root.absoluteFilePath()};
    QDirIterator below(root.absoluteFilePath(), QDir::Dirs | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        folders.append(below.next());
    for (const QString &path : folders) {
        const int pictures = ImportAlbum(library, families, path + QLatin1Char('/'), site);
        if (pictures < 0) {
            result.m_strError = library.Error();
            return result;
        }
        result.m_nAlbums += pictures > 0 ? 1 : 0;
        result.m_nPictures += pictures;
    }
    return result;
}
