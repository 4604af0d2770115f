// Picture names and album folders, and the per-album post-processing.
#include "Naming.h"

#include "DownloadLists.h"
#include "GleanerEngine.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The limit of a whole path on the system the naming rule was made for; on
// a deep folder it would cut names to nothing, so it keeps a floor.
constexpr int kMaxPathUnits = 250;
constexpr int kMinNameUnits = 32;

int Utf8Length(QChar high, bool pair)
{
    if (pair)
        return 4;
    const char16_t unit = high.unicode();
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// The longest start of text that fits `room` bytes of UTF-8, never ending
// inside a surrogate pair.
QString CutToBytes(const QString &text, qsizetype room)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        bytes += Utf8Length(text[i], pair);
        if (bytes > room)
            return text.left(i);
        if (pair)
            ++i;
    }
    return text;
}

QString Number4(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

} // namespace

bool HasKnownExtension(const QString &name)
{
    static const QStringList known = {".jpeg", ".jpg", ".bmp", ".gif", ".png", ".tif", ".mp4", ".mov"};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && known.contains(name.mid(dot).toLower());
}

QString FitNameComponent(const QString &stem, const QString &tail)
{
    return CutToBytes(stem, kMaxComponentBytes - tail.toUtf8().size()) + tail;
}

bool SetFileTimes(const QString &path, const QDateTime &time)
{
    // Access and modification time: this platform keeps no settable
    // creation time.
    const qint64 ms = time.toMSecsSinceEpoch();
    const timespec stamp{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    const timespec times[2] = {stamp, stamp};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

namespace {

QString ExtensionFromContent(const QByteArray &head, const QString &otherwise)
{
    auto at = [&](int i) { return i < head.size() ? int(quint8(head[i])) : -1; };
    const bool twoZeros = at(0) == 0 && at(1) == 0;
    if (twoZeros && at(3) == 0 && at(4) == 0 && (at(2) == 2 || at(2) == 16))
        return QStringLiteral(".tga");
    if (twoZeros && at(2) == 1 && at(3) == 0 && at(4) == 1)
        return QStringLiteral(".ico");
    if (twoZeros && at(2) == 2 && at(3) == 0 && at(4) == 1)
        return QStringLiteral(".cur");
    if (head.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (head.startsWith("GIF"))
        return QStringLiteral(".gif");
    if (head.startsWith("II") || head.startsWith("MM"))
        return QStringLiteral(".tiff");
    if (at(0) == 0x89 && at(1) == 'P')
        return QStringLiteral(".png");
    if (at(0) == 0xFF && at(1) == 0xD8)
        return QStringLiteral(".jpg");
    return otherwise;
}

} // namespace

bool FixPictureFormat(QString &path, const QString &fallbackExt)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(7);
    file.close();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > path.lastIndexOf(QLatin1Char('/'));
    const QString current = hasExtension ? path.mid(dot) : QString();
    const QString extension = ExtensionFromContent(head, fallbackExt.isEmpty() ? current : fallbackExt);
    const QString renamed = (hasExtension ? path.left(dot) : path) + extension;
    if (renamed == path)
        return true;
    if (!QFile::rename(path, renamed))
        return false;
    path = renamed;
    return true;
}

void FixJobFormats(DownloadJob &job, const QString &fallback)
{
    for (QString &name : job.m_arrFileNames) {
        QString path = job.m_strFolder + name;
        if (FixPictureFormat(path, fallback))
            name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
}

void FixJobOrder(const DownloadJob &job, const QDateTime &now)
{
    for (int i = 0; i < job.Count(); ++i)
        SetFileTimes(job.m_strFolder + job.m_arrFileNames[i], now.addSecs(-60LL * i));
}

void CGleanerEngine::ReplaceAlbumPlaceholders(QString &text, int albumIndex) const
{
    if (!text.contains(u'?'))
        return;
    const AlbumEntry &album = m_pAlbums->At(albumIndex);
    text.replace(QLatin1String("?1"), album.m_strName);
    text.replace(QLatin1String("?3"), QString::number(albumIndex + 1));
    text.replace(QLatin1String("?4"), QString::number(m_pAlbums->Count() - albumIndex));
    if (Family() && Family()->m_bAlbumTimeInNames)
        text.replace(QLatin1String("?5"), album.m_strCreateTime);
    text.replace(QLatin1String("?9"), Number4(albumIndex + 1));
}

// A picture that an earlier run brought keeps its number, so that numbered
// names stay those of the pictures they were given to.
int CGleanerEngine::PictureNumber() const
{
    return m_job.Count() + m_nAlbumSkipped + m_nAlbumDeleted + 1;
}

QString CGleanerEngine::BaseName(const QString &url, const QString &description, int albumIndex,
                                 bool &numbered) const
{
    const int number = PictureNumber();
    const quint8 source = Rule().m_nNameSource;
    // Named after the address itself, not after its fallback.
    const QString address = AddressWithoutFallback(url);
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    if (source == 2 && slash >= 1)
        return address.mid(slash + 1);
    if (source == 1 || source == 2) {
        numbered = true;
        return QString::number(number);
    }
    QString name = description;
    CleanFileName(name, 0, false);
    return name.isEmpty() ? m_pAlbums->At(albumIndex).m_strName : name;
}

QString CGleanerEngine::PictureName(const QString &url, const QString &description, int albumIndex,
                                    const QString &extra, bool &numbered) const
{
    const NamingRule &rule = Rule();
    const int number = PictureNumber();
    QString name = rule.m_strFilePrefix.Text() + BaseName(url, description, albumIndex, numbered)
                   + rule.m_strFileSuffix.Text();
    numbered |= name.contains(QLatin1String("?2"));
    // Placeholders are filled in this order, so a value may hold the next
    // one; a name without "?" has none.
    if (name.contains(u'?')) {
        ReplaceAlbumPlaceholders(name, albumIndex);
        name.replace(QLatin1String("?2"), QString::number(number));
        name.replace(QLatin1String("?6"), QString::number(m_pAlbums->m_nChecked));
        name.replace(QLatin1String("?7"), QString::number(m_pAlbums->Count()));
        name.replace(QLatin1String("?8"), m_strSaveSubDir);
        name.replace(QLatin1String("?A"), Number4(number));
        if (!extra.isEmpty())
            name.replace(QLatin1String("?B"), extra);
    }
    ReplacePairs(name, rule.m_strReplaceFrom.Text(), rule.m_strReplaceTo.Text());
    CleanFileName(name, kNoFallbackNumber, true);
    return name;
}

// The first picture at once, then at most every 100 ms (in the window each
// is a call onto its thread) and the exact count when the list ends.
void CGleanerEngine::ShowListedCount(bool final)
{
    const int count = m_job.Count();
    const auto now = std::chrono::steady_clock::now();
    if (count == m_nListedShown
        || (count > 1 && !final && now - m_listedShownAt < std::chrono::milliseconds(100)))
        return;
    m_nListedShown = count;
    m_listedShownAt = now;
    m_host.SetStatusText(LABEL_DETAIL, Translate("CGleanerEngine", "已获取到%1张图片信息").arg(count));
}

// The album's folder, made when its first picture arrives.
void CGleanerEngine::OpenAlbumFolder(int albumIndex)
{
    const NamingRule &rule = Rule();
    QString folder = rule.m_nFolderMode == 1 ? QString() : m_pAlbums->At(albumIndex).m_strName;
    folder = rule.m_strFolderPrefix.Text() + folder + rule.m_strFolderSuffix.Text();
    ReplaceAlbumPlaceholders(folder, albumIndex);
    CleanFileName(folder, 0, false);
    if (!folder.isEmpty())
        folder = FitNameComponent(folder) + QLatin1Char('/');
    const QString root = m_job.m_strFolder;
    m_job.m_strFolder = OpenLibraryAlbum(albumIndex, root, root + folder);
    if (m_job.m_strFolder != root) {
        // Kept for the download: a folder that cannot be made stops it with
        // the system's reason, before any picture is fetched for nothing.
        if (!m_handOff && ::mkdir(QFile::encodeName(m_job.m_strFolder).constData(), 0777) != 0
            && errno != EEXIST)
            m_strFolderProblem = QStringLiteral("cannot create the folder: %1: %2")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)), m_job.m_strFolder);
        SetFileTimes(m_job.m_strFolder, QDateTime::currentDateTime());
    }
    m_strHistoryText = ReadMarkerLine(m_job.m_strFolder);
    m_earlierArrivals = ReadMarkerArrivals(m_job.m_strFolder);
}

// A name no other picture of the job has, ignoring case: "name(2).jpg",
// "name(3).jpg", ... as needed, each cut to fit one name component. Names
// of the job are only ever added, so every counter below the one kept for
// stem and extension is still taken: the search starts there, and a
// thousand pictures of one title cost a thousand look-ups, not half a
// million.
QString CGleanerEngine::UniqueFileName(const QString &stem, const QString &extension)
{
    for (; m_nNamesCounted < m_job.Count(); ++m_nNamesCounted)
        m_jobNames.insert(m_job.m_arrFileNames[m_nNamesCounted].toCaseFolded());
    QString candidate = FitNameComponent(stem, extension);
    if (!m_jobNames.contains(candidate.toCaseFolded()))
        return candidate;
    unsigned &counter = m_nextCounter[(stem + QLatin1Char('/') + extension).toCaseFolded()];
    for (counter = std::max(counter, 2u);; ++counter) {
        candidate = FitNameComponent(stem, QStringLiteral("(%1)").arg(counter) + extension);
        if (!m_jobNames.contains(candidate.toCaseFolded()))
            return candidate;
    }
}

void CGleanerEngine::WriteDescription(const QString &description, int albumIndex, bool first)
{
    QFile file(m_job.m_strFolder
               + FitNameComponent(m_pAlbums->At(albumIndex).m_strName, QStringLiteral(".txt")));
    if (!file.open(first ? QIODevice::WriteOnly | QIODevice::Truncate
                         : QIODevice::Append | QIODevice::ExistingOnly))
        return;
    if (first)
        file.write("\xFF\xFE", 2);
    file.write(Utf16Bytes(description + QStringLiteral("\r\n")));
}

// The listing of an earlier run started at this address: everything from
// here on is on disk already. A stop the user pressed is never overwritten.
bool CGleanerEngine::ReachedEarlierRun(const QString &url)
{
    if (!(Rule().m_nOptions & OPT_SKIP_EARLIER) || m_strHistoryText.isEmpty()
        || m_strHistoryText != AddressWithoutFallback(url))
        return false;
    quint8 running = DOWN_RUNNING;
    m_nDownState.compare_exchange_strong(running, DOWN_ALBUM_DONE);
    m_bReachedEarlierRun = true;
    return true;
}

// A picture of an earlier, partly failed run that did arrive.
bool CGleanerEngine::ArrivedEarlier(const QString &url)
{
    if (!(Rule().m_nOptions & OPT_SKIP_EARLIER) || !m_earlierArrivals.contains(AddressWithoutFallback(url)))
        return false;
    ++m_nAlbumSkipped;
    return true;
}

void CGleanerEngine::AddPicture(QString &url, const QString &description, const QString &headers,
                                int albumIndex, const QString &extra, const QString &defaultExt)
{
    if (url.contains(QLatin1String("Http:")))
        url.replace(QLatin1String("Http:"), QLatin1String("http:"));
    if (!url.contains(QLatin1String("http")) && !url.contains(QLatin1String("HTTP")))
        url.prepend(QLatin1String("http:"));

    // A description never chooses a path: one that looks like an absolute
    // path is cleaned like any other.
    bool numbered = false;
    QString name = PictureName(url, description, albumIndex, extra, numbered);
    const bool first = m_job.Count() == 0 && m_nAlbumSkipped == 0 && m_nAlbumDeleted == 0;
    if (first) {
        OpenAlbumFolder(albumIndex);
        // The names of the album before are no longer in the job, however
        // many of them were counted.
        m_jobNames.clear();
        m_nextCounter.clear();
        m_nNamesCounted = 0;
    }

    name = LeftUnits(name, std::max<qsizetype>(kMaxPathUnits - m_job.m_strFolder.size(), kMinNameUnits));
    QString extension = defaultExt;
    if (HasKnownExtension(name)) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        extension = name.mid(dot);
        name.truncate(dot);
    }
    const QString fileName = first || numbered ? FitNameComponent(name, extension)
                                               : UniqueFileName(name, extension);
    if (ReachedEarlierRun(url) || ArrivedEarlier(url) || KnownInLibrary(url, fileName, description))
        return;

    m_job.Append({url, fileName, headers});
    ShowListedCount(false);
    if (Rule().m_nOptions & OPT_NAME_FILE)
        WriteDescription(description, albumIndex, first);
}
