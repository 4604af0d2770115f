#include "Records.h"

#include "TextToolkit.h"

int AlbumList::AppendAlbum(const AlbumEntry &entry)
{
    auto stored = std::make_unique<AlbumEntry>(entry);
    stored->m_nIndex = Count();
    stored->m_nImage = -1;

    CleanFileName(stored->m_strName, kNoFallbackNumber, true);
    const QString base = stored->m_strName;
    // Each new candidate is checked against the whole list again, since an
    // earlier album may already carry a numbered name such as "Trip (1)".
    for (unsigned n = 1; NameTaken(stored->m_strName); ++n)
        stored->m_strName = QStringLiteral("%1 (%2)").arg(base, QString::number(n));

    m_entries.push_back(std::move(stored));
    return Count();
}

void AlbumList::Clear()
{
    while (!m_entries.empty())
        m_entries.pop_back();
}

bool AlbumList::NameTaken(const QString &name) const
{
    for (const auto &entry : m_entries) {
        if (entry->m_strName == name)
            return true;
    }
    return false;
}

void DownloadJob::Clear()
{
    m_arrUrls.clear();
    m_arrFileNames.clear();
    m_arrHeaders.clear();
}

PhotoEntry DownloadJob::At(int index) const
{
    return PhotoEntry{m_arrUrls.at(index), m_arrFileNames.at(index), m_arrHeaders.at(index)};
}

void DownloadJob::Append(const PhotoEntry &photo)
{
    m_arrUrls.append(photo.m_strUrl);
    m_arrFileNames.append(photo.m_strFileName);
    m_arrHeaders.append(photo.m_strHeaders);
}

QString AddressWithoutFallback(const QString &entry)
{
    QString address, fallback;
    SplitFallback(entry, address, fallback);
    return address;
}

void SplitFallback(const QString &entry, QString &address, QString &fallback)
{
    const qsizetype split = entry.indexOf(QLatin1String("\r\n"));
    address = split < 0 ? entry : entry.left(split);
    fallback = split < 0 ? QString() : entry.mid(split + 2);
}

QString AlbumKindText(qint32 kind)
{
    if (kind < 0)
        return QString::asprintf("%08u", unsigned(kind) & 0x7FFFFFFFu);
    if (kind & AK_PASSWORD)
        return QStringLiteral("加密相册");
    if (kind & AK_PRIVATE)
        return QStringLiteral("私密相册");
    if (kind & AK_FRIENDS)
        return QStringLiteral("好友可见");
    return QString();
}
