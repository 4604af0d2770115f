/*
 * Keeps the album list under unique names and the picture list of one download. AppendAlbum cleans
 * a name, picks a free variant through FreeName and counts it in m_nameCounts. At hands out
 * changeable entries and marks their index, and the next AppendAlbum runs TakeRenames to move
 * changed names in the count index. m_nextNumber holds, per base name, where the search for "base
 * (n)" resumes, and DropName lowers it when a numbered name is freed. DownloadJob keeps addresses,
 * file names and headers in three parallel lists of equal length.
 */
#include "Records.h"

#include "TextToolkit.h"

#include <algorithm>

int AlbumList::AppendAlbum(const AlbumEntry &entry)
{
    // Renames are taken in first, so a name some entry was renamed to counts as taken before the
    // new name is checked.
    TakeRenames();
    auto stored = std::make_unique<AlbumEntry>(entry);
    // Count() before the push, so indices start at 0.
    stored->m_nIndex = Count();
    stored->m_nImage = -1;

    CleanFileName(stored->m_strName, kNoFallbackNumber, true);
    stored->m_strName = FreeName(stored->m_strName);
    AddName(stored->m_strName);
    m_indexedNames.push_back(stored->m_strName);
    {
        std::lock_guard lock(m_handOutLock);
        // At() reads m_mayChange from other threads, so it grows under the lock, in step with
        // m_entries.
        m_mayChange.push_back(false);
    }
    m_entries.push_back(std::move(stored));
    return Count();
}

AlbumEntry &AlbumList::At(int index)
{
    AlbumEntry &entry = *m_entries.at(size_t(index));
    std::lock_guard lock(m_handOutLock);
    // Only the first hand-out since the last TakeRenames records the index, so m_handedOut holds
    // no duplicates.
    if (!m_mayChange[size_t(index)]) {
        m_mayChange[size_t(index)] = true;
        m_handedOut.push_back(index);
    }
    return entry;
}

void AlbumList::Clear()
{
    while (!m_entries.empty())
        m_entries.pop_back();
    m_indexedNames.clear();
    {
        std::lock_guard lock(m_handOutLock);
        m_mayChange.clear();
        m_handedOut.clear();
    }
    m_nameCounts.clear();
    m_nextNumber.clear();
}

// The name itself when free, else the first free "base (n)" for n = 1, 2, ...; an earlier
// album may already carry a numbered name such as "Trip (1)".
QString AlbumList::FreeName(const QString &base)
{
    if (!m_nameCounts.contains(base))
        return base;
    // A reference, so the loop's last number stays stored; with "Trip" and "Trip (1)" taken and
    // next 0, the loop starts at 1, skips it and returns "Trip (2)", leaving next at 2.
    // AppendAlbum, not this method, counts the name.
    unsigned &next = m_nextNumber[base];
    QString name;
    for (next = std::max(next, 1u);; ++next) {
        name = QStringLiteral("%1 (%2)").arg(base, QString::number(next));
        if (!m_nameCounts.contains(name))
            return name;
    }
}

void AlbumList::TakeRenames()
{
    std::vector<int> handedOut;
    {
        std::lock_guard lock(m_handOutLock);
        // The swap empties m_handedOut and the marks are cleared while locked; the name
        // comparisons run after the lock is released.
        handedOut.swap(m_handedOut);
        for (const int index : handedOut)
            m_mayChange[size_t(index)] = false;
    }
    for (const int index : handedOut) {
        const size_t i = size_t(index);
        const QString &name = m_entries[i]->m_strName;
        if (name == m_indexedNames[i])
            continue;
        DropName(m_indexedNames[i]);
        AddName(name);
        m_indexedNames[i] = name;
    }
}

void AlbumList::AddName(const QString &name)
{
    ++m_nameCounts[name];
}

// A freed numbered name "base (k)" is free for the next album named base again.
void AlbumList::DropName(const QString &name)
{
    const auto count = m_nameCounts.find(name);
    // A count still above zero means another entry carries the same name, which a rename can
    // cause.
    if (--count.value() > 0)
        return;
    m_nameCounts.erase(count);
    const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
    if (open < 0 || !name.endsWith(u')'))
        return;
    // The digits between " (" and the final ")": "Trip (3)" gives "3" with base "Trip".
    const QString digits = name.mid(open + 2, name.size() - open - 3);
    bool ok = false;
    const unsigned k = digits.toUInt(&ok);
    // The round trip refuses forms such as "Trip (03)", which toUInt reads as 3 but FreeName never
    // builds.
    if (!ok || digits != QString::number(k))
        return;
    const auto next = m_nextNumber.find(name.left(open));
    // Lowering next to k lets FreeName hand out the freed number again; with next 5, freeing "Trip
    // (2)" sets it to 2.
    if (next != m_nextNumber.end() && next.value() > k)
        next.value() = k;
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
    // Only the first CR LF splits: "a\r\nb\r\nc" gives address "a" and fallback "b\r\nc"; without
    // one the fallback is null.
    const qsizetype split = entry.indexOf(QLatin1String("\r\n"));
    address = split < 0 ? entry : entry.left(split);
    fallback = split < 0 ? QString() : entry.mid(split + 2);
}

QString AlbumKindText(qint32 kind)
{
    // A negative kind shows its low 31 bits as eight digits: 0x80000005 gives "00000005".
    if (kind < 0)
        return QString::asprintf("%08u", unsigned(kind) & 0x7FFFFFFFu);
    // Bits are tested in order, so a kind with several shows only the first match; kind 6 shows
    // "私密相册".
    if (kind & AK_PASSWORD)
        return QStringLiteral(QT_TRANSLATE_NOOP("AccessKinds", "加密相册"));
    if (kind & AK_PRIVATE)
        return QStringLiteral(QT_TRANSLATE_NOOP("AccessKinds", "私密相册"));
    if (kind & AK_FRIENDS)
        return QStringLiteral(QT_TRANSLATE_NOOP("AccessKinds", "好友可见"));
    return QString();
}
