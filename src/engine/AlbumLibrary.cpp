// The download's side of the library: which album a listing is, which of
// its pictures are had already, and recording each picture as it lands.
#include "GleanerEngine.h"

#include "ContentHash.h"
#include "Naming.h"
#include "PictureIdentity.h"
#include "Translation.h"
#include "WholeFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void CGleanerEngine::SetLibrary(std::shared_ptr<Library> library, const LibraryOptions &options)
{
    m_library = std::move(library);
    m_libraryOptions = options;
}

void CGleanerEngine::StartLibraryAlbum()
{
    m_libraryAlbum = LibraryAlbum();
    m_knownPictures.clear();
    m_jobIdentities.clear();
    m_jobTitles.clear();
    m_nLibraryAlbumIndex = -1;
    m_nAlbumDeleted = 0;
    m_albumDuplicates = std::make_shared<std::atomic<int>>(0);
}

// The folder the album's pictures go to: the one the library has for it
// under the same save folder (an album renamed on the site keeps its
// folder), else folder. An album that `library import` read from that
// folder becomes this one. What the library knows of the album counts only
// for the save folder it was downloaded to.
QString CGleanerEngine::OpenLibraryAlbum(int albumIndex, const QString &root, const QString &folder)
{
    if (!m_library || m_bRetryRun)
        return folder;
    const AlbumEntry &entry = m_pAlbums->At(albumIndex);
    const QString identity = AlbumIdentity(Family(), entry);
    if (const qint64 imported = m_library->ImportedAlbumAt(folder))
        m_library->ClaimImported(imported, m_nSite, m_strListedInput, identity, entry.m_strName);
    m_libraryAlbum = m_library->Album(m_nSite, m_strListedInput, identity, entry.m_strName, folder,
                                      m_libraryOptions.m_bFollowRenames);
    // Saved under another folder before: this download starts the album
    // afresh in the folder asked for.
    const bool elsewhere = m_libraryAlbum.m_nId != 0 && !m_libraryAlbum.m_strFolder.startsWith(root);
    if (elsewhere)
        m_libraryAlbum = m_library->Album(m_nSite, m_strListedInput, identity, entry.m_strName, folder, true);
    if (m_libraryAlbum.m_nId == 0) {
        m_host.MessageBox(Translate("CGleanerEngine", "图片库出错：%1").arg(m_library->Error()));
        return folder;
    }
    if (!elsewhere)
        m_knownPictures = m_library->Pictures(m_libraryAlbum.m_nId);
    m_nLibraryAlbumIndex = albumIndex;
    return m_libraryAlbum.m_strFolder;
}

// A picture that goes into the job: its identity and title are kept beside
// it for the library. Always false (it is not left out).
bool CGleanerEngine::Wanted(const QString &identity, const QString &title)
{
    m_jobIdentities.append(identity);
    m_jobTitles.append(title);
    return false;
}

// A picture the library says arrived: left out while its file is there,
// and when the user deleted it, unless asked to fetch it again. A picture
// that `library import` knew by its file name is matched by that name.
bool CGleanerEngine::KnownInLibrary(const QString &url, const QString &fileName, const QString &title)
{
    if (m_libraryAlbum.m_nId == 0)
        return false;
    const QString identity = PictureIdentity(Family(), url);
    auto known = m_knownPictures.constFind(identity);
    if (known == m_knownPictures.cend()) {
        known = m_knownPictures.constFind(FileIdentity(fileName));
        if (known != m_knownPictures.cend() && known->Arrived()) {
            m_library->Arrived(m_libraryAlbum.m_nId, {identity, AddressWithoutFallback(url), known->m_strFile,
                                                      known->m_nSize, known->m_sha256, title});
        }
    }
    if (known == m_knownPictures.cend() || !known->Arrived())
        return Wanted(identity, title);
    if (QFileInfo::exists(known->m_strFile)) {
        ++m_nAlbumSkipped;
        return true;
    }
    if (m_libraryOptions.m_bRefetchDeleted)
        return Wanted(identity, title);
    ++m_nAlbumDeleted;
    return true;
}

namespace {

// What one album's pictures are recorded with, copied: workers of a
// stopped album may finish after the download moved on.
struct AlbumRecorder {
    std::shared_ptr<Library> library;
    qint64 albumId = 0;
    QStringList identities;
    QStringList titles;
    QStringList addresses;
    DuplicateMode duplicates = DuplicateMode::Keep;
    std::shared_ptr<std::atomic<int>> duplicated;

    void operator()(int index, const PictureOutcome &outcome) const
    {
        const QString &identity = identities[index];
        const QString address = AddressWithoutFallback(addresses[index]);
        if (!outcome.m_bArrived) {
            // A transfer the stop ended is no failure of the picture's.
            if (outcome.m_strReason != QLatin1String("stopped"))
                library->Failed(albumId, identity, address, outcome.m_strReason);
            return;
        }
        const QByteArray sha = FileSha256(outcome.m_strSavedPath);
        QString file = outcome.m_strSavedPath;
        if (duplicates != DuplicateMode::Keep && !sha.isEmpty()) {
            const QString earlier = library->FileWithContent(sha, file);
            if (!earlier.isEmpty() && StoreOnce(earlier, file))
                ++*duplicated;
        }
        library->Arrived(albumId, {identity, address, file, QFileInfo(file).size(), sha, titles[index]});
    }

    // The earlier file stands for this one: linked in its place, or, when
    // skipping, the library points at the earlier file.
    bool StoreOnce(const QString &earlier, QString &file) const
    {
        if (duplicates == DuplicateMode::Link) {
            QString error;
            return ReplaceWithLink(earlier, file, error);
        }
        if (!QFile::remove(file))
            return false;
        file = earlier;
        return true;
    }
};

} // namespace

PictureSink CGleanerEngine::LibrarySink()
{
    if (m_libraryAlbum.m_nId == 0 || m_jobIdentities.size() != m_job.Count())
        return PictureSink();
    return AlbumRecorder{m_library,       m_libraryAlbum.m_nId,          m_jobIdentities,  m_jobTitles,
                         m_job.m_arrUrls, m_libraryOptions.m_duplicates, m_albumDuplicates};
}

// "album.json" in the album's folder (or "<album>.album.json" when albums
// share the save folder): the album and every picture the library has of
// it, rewritten whole after each download of the album.
void CGleanerEngine::WriteAlbumMetadata()
{
    if (!m_libraryOptions.m_bMetadata || m_libraryAlbum.m_nId == 0 || m_nLibraryAlbumIndex < 0)
        return;
    const AlbumEntry &entry = m_pAlbums->At(m_nLibraryAlbumIndex);
    QJsonArray pictures;
    for (const KnownPicture &picture : m_library->AlbumPictures(m_libraryAlbum.m_nId)) {
        if (!picture.Arrived())
            continue;
        pictures.append(QJsonObject{
            {QStringLiteral("file"), QFileInfo(picture.m_strFile).fileName()},
            {QStringLiteral("identity"), picture.m_strIdentity},
            {QStringLiteral("address"), picture.m_strAddress},
            {QStringLiteral("title"), picture.m_strTitle},
        });
    }
    const QJsonObject album{
        {QStringLiteral("name"), entry.m_strName},
        {QStringLiteral("site"), Family() ? QString::fromUtf8(Family()->m_pName) : QString()},
        {QStringLiteral("siteIndex"), m_nSite},
        {QStringLiteral("owner"), m_strListedInput},
        {QStringLiteral("source"), entry.m_strUrl},
        {QStringLiteral("created"), entry.m_strCreateTime},
        {QStringLiteral("declared"), entry.m_nPicCount < 0 ? QJsonValue() : QJsonValue(entry.m_nPicCount)},
        {QStringLiteral("pictures"), pictures},
    };
    const QString folder = m_libraryAlbum.m_strFolder;
    const QString name = folder == m_strAlbumRoot
                             ? FitNameComponent(entry.m_strName, QStringLiteral(".album.json"))
                             : QStringLiteral("album.json");
    const QString failure =
        WriteWholeFile(folder + name, QJsonDocument(album).toJson(QJsonDocument::Indented));
    if (!failure.isEmpty())
        m_host.MessageBox(Translate("CGleanerEngine", "无法写入相册信息：%1").arg(failure));
}
