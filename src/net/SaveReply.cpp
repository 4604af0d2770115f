/*
 * Saves a received body to disk without a partly written file ever carrying the final name.
 * SaveTargetPath chooses that name, adding an extension guessed from the headers, and
 * NonPictureKind sniffs the first bytes for HTML or JSON. PartFile buffers writes into a randomly
 * named "<savePath>.xxxxxxxx.part" file and takes an exclusive flock on it. Commit or Keep then
 * renames it into place, using a numbered name when a different existing file must stay; otherwise
 * the destructor unlinks it. RemoveStalePartFiles deletes part files for given targets whose lock
 * it can take.
 */
#include "SaveReply.h"

#include "HttpClient.h"
#include "TextToolkit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row per extension: a match on the lowercased Content-Type text or on the quoted file name
// selects it.
struct ExtensionRule {
    const char *typePart;
    const char *namePart;
    const char *extension;
};

// Order matters: "png" is tested before "jpeg".
constexpr ExtensionRule kExtensionRules[] = {
    {"png", ".png", ".png"}, {"jpeg", ".jp", ".jpg"}, {"gif", ".gif", ".gif"}, {"webp", ".webp", ".webp"},
    {"bmp", ".bmp", ".bmp"}, {"mp4", ".mp4", ".mp4"}, {"mov", ".mov", ".mov"},
};

} // namespace

QString ExtensionFromHeaders(const QString &headers)
{
    QString lower = headers.toLower();
    const QString name = ExtractBetween(lower, QStringLiteral("filename=\""), QStringLiteral("\""));
    CutThrough(lower, QStringLiteral("content-type"));
    KeepBefore(lower, QStringLiteral("\n"));
    const QString type = lower.trimmed();
    // Rows are tried in table order and the first match wins. A type containing "png" with a file
    // name "x.jpg" therefore gives ".png".
    for (const ExtensionRule &rule : kExtensionRules) {
        if (type.contains(QLatin1String(rule.typePart)) || name.contains(QLatin1String(rule.namePart)))
            return QString::fromLatin1(rule.extension);
    }
    // Unlisted image or video types fall back to .jpg or .mp4; anything else, including no
    // Content-Type at all, gets .jpg.
    if (type.contains(QLatin1String("image/")))
        return QStringLiteral(".jpg");
    if (type.contains(QLatin1String("video/")))
        return QStringLiteral(".mp4");
    return QStringLiteral(".jpg");
}

QString SaveTargetPath(const QString &savePath, const QString &headers)
{
    // Five characters, so that ".jpeg" counts as an extension while
    // "name.jpeg2" still gets one.
    if (savePath.right(5).contains(QLatin1Char('.')))
        return savePath;
    return savePath + ExtensionFromHeaders(headers);
}

QString NonPictureKind(const QByteArray &head, bool &needMore)
{
    // A UTF-8 byte-order mark is skipped before the blanks.
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && QByteArray(" \t\r\n").contains(head.at(at)))
        ++at;
    needMore = false;
    // An empty or all-blank head cannot be judged yet.
    if (at == head.size()) {
        needMore = true;
        return QString();
    }
    const char first = head.at(at);
    // A leading brace or bracket counts as JSON with no further check.
    if (first == '{' || first == '[')
        return QStringLiteral("JSON");
    if (first != '<')
        return QString();
    static const char *const kPageStarts[] = {"<!doctype html", "<html",   "<head",  "<body",
                                              "<!--",           "<script", "<title", "<meta"};
    // Up to 16 bytes from the first non-blank are compared lowercased, enough for the longest
    // marker "<!doctype html" (14 bytes).
    const QByteArray rest = head.mid(at, 16).toLower();
    for (const char *start : kPageStarts) {
        const QByteArray marker(start);
        if (rest.startsWith(marker))
            return QStringLiteral("HTML");
        // Example: "<ht" matches no marker but starts "<html", so needMore is true. "<svg" starts
        // and matches nothing, so the result is empty with needMore false, and the body counts as
        // a picture.
        if (marker.startsWith(rest))
            needMore = true; // a shorter head matches the start of a marker
    }
    return QString();
}

namespace {

QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool SameBytes(const QString &a, const QString &b)
{
    QFile left(a), right(b);
    // Files of different sizes, or either one unreadable, count as different.
    if (!left.open(QIODevice::ReadOnly) || !right.open(QIODevice::ReadOnly) || left.size() != right.size())
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    while (!left.atEnd()) {
        // Both files are read in step in 256 KB chunks; their sizes are equal, so the chunks line
        // up.
        if (left.read(kChunk) != right.read(kChunk))
            return false;
    }
    return true;
}

// "dir/name.ext" as "dir/name(k).ext".
QString NumberedPath(const QString &target, int k)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder name, so the number goes at the end. For k =
    // 2, "d.x/name" gives "d.x/name(2)" and "d/a.b.jpg" gives "d/a.b(2).jpg".
    const qsizetype split = dot > slash ? dot : target.size();
    return target.left(split) + QStringLiteral("(%1)").arg(k) + target.mid(split);
}

// Renames without ever replacing what is there: EEXIST when the target
// exists. Filesystems without the atomic form get a check first.
int RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    // With RENAME_NOREPLACE, an existing target makes renameat2 fail with EEXIST instead of being
    // replaced.
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only the "not supported" errors fall back; any other error, EEXIST included, is returned as
    // it is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    struct stat info;
    // Without the atomic form, a stat that finds the target reports EEXIST, as the atomic call
    // would.
    if (stat(to.constData(), &info) == 0)
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

PartFile::PartFile(const QString &savePath)
{
    // A new name each time (two workers may save the same path); created
    // with the usual permissions, unlike a temporary file.
    for (int tries = 0; tries < 8 && m_fd < 0; ++tries) {
        // The tag becomes 8 zero-padded hex digits, the form kPartTail expects: 0x3fa gives
        // ".000003fa.part".
        const quint32 tag = QRandomGenerator::global()->generate();
        m_strPath = savePath + QStringLiteral(".%1.part").arg(tag, 8, 16, QLatin1Char('0'));
        // O_EXCL makes a name collision fail with EEXIST, and then another random name is tried,
        // up to 8 in all.
        m_fd = ::open(NativePath(m_strPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break; // the folder is missing or not writable
    }
    if (m_fd < 0) {
        m_nErrno = errno;
        // Clearing the path keeps the destructor from unlinking a file this object did not create.
        m_strPath.clear(); // not ours to remove
        return;
    }
    // The lock marks the file as in use for RemoveStalePartFiles; its result is not checked.
    flock(m_fd, LOCK_EX | LOCK_NB);
}

PartFile::~PartFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Only an uncommitted file is unlinked; Commit and Keep set m_bCommitted only once their
    // rename succeeded.
    if (!m_bCommitted && !m_strPath.isEmpty())
        ::unlink(NativePath(m_strPath).constData());
}

bool PartFile::Write(const char *data, qint64 length)
{
    if (m_fd < 0)
        return false;
    // Pieces of kDirectPiece bytes or more skip the buffer, but the buffered bytes go first so
    // that the file keeps the order.
    if (length >= kDirectPiece)
        return Flush() && WriteOut(data, qsizetype(length));
    // Room for a full chunk is reserved once, so appends up to kWriteChunk do not reallocate.
    if (m_pending.capacity() < kWriteChunk)
        m_pending.reserve(kWriteChunk);
    m_pending.append(data, length);
    // Example: 16 KB pieces fill the buffer to 64 KB on the fourth piece, which then goes out in
    // one write.
    return m_pending.size() < kWriteChunk || Flush();
}

bool PartFile::Flush()
{
    if (!WriteOut(m_pending.constData(), m_pending.size()))
        return false;
    m_pending.resize(0); // keeps the room for the next chunk
    return true;
}

bool PartFile::WriteOut(const char *data, qsizetype length)
{
    qsizetype left = length;
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        // A write interrupted by a signal is retried.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so it is reported as ENOSPC.
            m_nErrno = written < 0 ? errno : ENOSPC;
            return false;
        }
        // After a partial write, the next write starts where this one stopped.
        data += written;
        left -= written;
    }
    return true;
}

bool PartFile::Close()
{
    const bool flushed = Flush();
    const int fd = m_fd;
    // m_fd is cleared before closing so that the destructor does not close the descriptor a second
    // time.
    m_fd = -1;
    // Some filesystems report a full disk only when the file is closed.
    if (::close(fd) != 0 && flushed) {
        m_nErrno = errno;
        return false;
    }
    return flushed;
}

bool PartFile::TakeOver(const QString &kept)
{
    // The kept file is renamed onto this object's own part path, replacing the empty file the open
    // descriptor refers to.
    if (m_fd < 0 || std::rename(NativePath(kept).constData(), NativePath(m_strPath).constData()) != 0)
        return false;
    // The lock stays with the old descriptor's file, which is gone: lock anew.
    const int fd = ::open(NativePath(m_strPath).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(m_fd);
    m_fd = fd;
    flock(m_fd, LOCK_EX | LOCK_NB);
    return true;
}

bool PartFile::Restart()
{
    m_pending.resize(0);
    // Emptying the file through its descriptor, together with O_APPEND from TakeOver, makes later
    // writes start at offset 0.
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) == 0)
        return true;
    m_nErrno = errno;
    return false;
}

bool PartFile::Keep(const QString &path)
{
    if (m_fd < 0 || !Close())
        return false;
    // Only a successful rename marks the file committed; after a failed one the destructor still
    // removes the part file.
    m_bCommitted = std::rename(NativePath(m_strPath).constData(), NativePath(path).constData()) == 0;
    return m_bCommitted;
}

bool PartFile::PlaceAt(const QString &target)
{
    const int error = RenameNoReplace(NativePath(m_strPath), NativePath(target));
    // EEXIST is not stored, so Commit can tell an occupied name (m_nErrno unchanged) from a real
    // failure.
    if (error != 0 && error != EEXIST)
        m_nErrno = error;
    return error == 0;
}

bool PartFile::Commit(QString &target, bool keepExisting)
{
    if (m_fd < 0 || !Close())
        return false;
    if (!keepExisting) {
        // rename() replaces an existing target in one step.
        m_bCommitted = std::rename(NativePath(m_strPath).constData(), NativePath(target).constData()) == 0;
        if (!m_bCommitted)
            m_nErrno = errno;
        return m_bCommitted;
    }
    const QString wanted = target;
    // Example: with "d/a.jpg" taken by a different file, "d/a(2).jpg" and then "d/a(3).jpg" are
    // tried, until one is free or holds the same bytes. Numbering from wanted keeps the numbers
    // from stacking up.
    for (int k = 2;; ++k) {
        if (PlaceAt(target))
            return m_bCommitted = true;
        if (m_nErrno != 0)
            return false;
        // Here target names the existing file and m_bCommitted stays false, so the destructor
        // removes the part file.
        if (SameBytes(m_strPath, target))
            return true; // the picture is there already; the part file goes
        target = NumberedPath(wanted, k);
    }
}

void RemoveStalePartFiles(const QString &folder, const QStringList &names)
{
    // Grouped by the folder each file is in; a plain name is kept as it is,
    // so a long job costs no second set of paths.
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/')) + 1;
    const QString baseFolder = folder.left(cut);
    const QString namePrefix = folder.mid(cut);
    QHash<QString, QSet<QString>> byFolder; // folder -> file names
    for (const QString &name : names) {
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            byFolder[baseFolder].insert(namePrefix.isEmpty() ? name : namePrefix + name);
        else
            byFolder[folder + name.left(slash + 1)].insert(name.mid(slash + 1));
    }
    // Matches the ".xxxxxxxx.part" tail that PartFile appends: eight lowercase hex digits.
    static const QRegularExpression kPartTail(QStringLiteral("\\.[0-9a-f]{8}\\.part$"));
    for (auto group = byFolder.cbegin(); group != byFolder.cend(); ++group) {
        const QStringList parts = QDir(group.key()).entryList({QStringLiteral("*.part")}, QDir::Files);
        for (const QString &part : parts) {
            QString name = part;
            name.remove(kPartTail);
            // Files without that tail, or whose target is not among the names, are left alone.
            if (name == part || !group.value().contains(name))
                continue;
            const QByteArray path = NativePath(group.key() + part);
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            // A transfer that is still writing holds the lock.
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(path.constData());
            if (fd >= 0)
                ::close(fd);
        }
    }
}

bool IsFolderWriteError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS || error == EACCES || error == EPERM
           || error == ENOENT;
}

bool DownloadUrlToFile(const QString &url, const QString &headers, const QString &savePath)
{
    // The save path travels in the request; only whether HttpFetch succeeded is returned, and the
    // response is dropped.
    HttpRequest request(url, savePath);
    request.m_strHeaders = headers;
    HttpResponse response;
    return HttpFetch(response, request);
}
