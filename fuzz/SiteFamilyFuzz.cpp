// The site families' page reading: a list fetch or a picture listing runs
// as in the program, but every HttpFetch is answered from the input, one
// page per fetch, and fails once the pages run out.
//
// Input: a choice byte, a sub-type byte, then pieces separated by
// kPageBreak. A choice below 128 runs site (choice % 21)'s list fetch with
// the first piece as the typed input, then lists the pictures of one album
// it found. A choice from 128 runs one row of the photo-listing table on an
// album made from the first piece ("url<TAB>extra<TAB>param1<TAB>param2
// <TAB>param3<TAB>name"). The remaining pieces are the replies, in order; a
// reply starting with "HTTP/" carries its own header block up to an empty
// line.
#include "FuzzSupport.h"
#include "GleanerEngine.h"
#include "HttpClient.h"
#include "ReplyMarkers.h"
#include "SiteRegistry.h"
#include "Sleep.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kPageBreak[] = "\n@@@@\n";
constexpr char kDefaultHeaders[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
// Fetches that may fail after the replies ran out. Each failure can end one
// step of a listing (a page, a picture's own page), so a bounded listing
// stays far below this; a loop that passes it would never end.
constexpr int kMaxFailedFetches = 20000;

QList<QByteArray> g_replies;
qsizetype g_nextReply = 0;
int g_failedFetches = 0;

bool AnswerFromInput(HttpResponse &response, const HttpRequest &request, unsigned)
{
    response = HttpResponse{};
    if (g_nextReply >= g_replies.size()) {
        if (++g_failedFetches > kMaxFailedFetches) {
            fprintf(stderr, "endless fetching, last address %s\n", qPrintable(request.m_strUrl));
            abort();
        }
        response.m_strError = QStringLiteral("no more replies");
        return false;
    }
    QByteArray body = g_replies[g_nextReply++];
    QByteArray headers = kDefaultHeaders;
    const qsizetype headerEnd = body.indexOf("\r\n\r\n");
    if (body.startsWith("HTTP/") && headerEnd >= 0) {
        headers = body.left(headerEnd + 2);
        body.remove(0, headerEnd + 4);
    }
    // As the real engine does: markers cut a plain body while it arrives and
    // a compressed one only when it is decoded.
    response.m_bGzip = headers.contains("gzip");
    response.m_skipThrough = request.m_skipThrough;
    response.m_stopAt = request.m_stopAt;
    if (!response.m_bGzip)
        TrimByMarkers(body, request.m_skipThrough, request.m_stopAt);
    response.m_strHeaders = QString::fromLatin1(headers);
    response.m_body = body;
    response.m_nBodyLength = body.size();
    return true;
}

// Typed input and album fields never hold NUL (a text box cannot, and page
// decoding drops it), so neither do these texts.
QString TypedText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).remove(QChar(0));
}

class QuietHost : public CEngineHost {
public:
    explicit QuietHost(const QString &saveDir) : m_strSaveDir(saveDir) {}
    void MessageBox(const QString &) override {}
    bool AskYesNo(const QString &) override { return false; }
    void SetStatusText(int, const QString &) override {}
    QString InputText() override { return m_strInput; }
    QString SavePathText() override { return m_strSaveDir; }
    QList<int> CheckedAlbums() override { return {}; }

    QString m_strInput;

private:
    QString m_strSaveDir;
};

struct Folders {
    QString app;
    QString save;
};

const Folders &FuzzFolders()
{
    static const Folders folders = [] {
        Folders made;
        made.app = UsePrivateFolders();
        made.save = made.app + QStringLiteral("/save");
        QDir().mkpath(made.save);
        SetSleepHook([](int) {});
        SetFetchStandIn(AnswerFromInput);
        return made;
    }();
    return folders;
}

void ListPictures(CGleanerEngine &engine, int albumIndex)
{
    const PhotoLister lister = FindPhotoLister(engine.Family(), engine.m_nSubType);
    if (!lister || albumIndex >= engine.m_pAlbums->Count())
        return;
    engine.m_job.Clear();
    engine.m_job.m_strFolder = FuzzFolders().save + QLatin1Char('/');
    lister(engine, albumIndex);
}

void RunListFetch(CGleanerEngine &engine, QuietHost &host, uint8_t choice, uint8_t subType,
                  const QByteArray &input)
{
    host.m_strInput = TypedText(input);
    // -1 is a hidden sub-type box.
    const SiteFamily &family = *SiteFamilyTable()[choice % kSiteCount];
    const int choices = int(family.m_subTypeChoices.size());
    engine.FetchAlbumList(choice % kSiteCount, choices > 0 ? subType % choices : -1);
    if (engine.m_pAlbums->Count() > 0)
        ListPictures(engine, subType % engine.m_pAlbums->Count());
}

int RowSubType(int rowSubType, uint8_t subType)
{
    if (rowSubType == SUB_ANY)
        return subType % 12;
    if (rowSubType == SUB_NOT_ZERO)
        return 1 + subType % 11;
    return rowSubType;
}

void RunPhotoRow(CGleanerEngine &engine, uint8_t choice, uint8_t subType, const QByteArray &album)
{
    // Every photo-listing row of every family, in table order.
    static const std::vector<std::pair<int, int>> rows = [] {
        std::vector<std::pair<int, int>> all;
        for (const SiteFamily *family : SiteFamilyTable())
            for (const PhotoListRow &row : family->m_photoRows)
                all.emplace_back(SiteIndex(family->m_site), row.m_nSubType);
        return all;
    }();
    const auto [site, rowSubType] = rows[size_t(choice - 128) % rows.size()];
    QList<QByteArray> fields = SplitInput(album, "\t", 6);
    engine.m_nSite = site;
    engine.m_nSubType = RowSubType(rowSubType, subType);
    // Fields 2 to 4 once filled the families' shared parameters; each family
    // now keeps its own state, which a photo row alone starts fresh (the
    // list-fetch path fills it). They stay in the input so the corpus keeps
    // its meaning.
    AlbumEntry entry;
    entry.m_strUrl = TypedText(fields[0]);
    entry.m_strExtra = TypedText(fields[1]);
    entry.m_strName = TypedText(fields[5]);
    entry.m_nKind = subType >> 4;
    engine.AddAlbum(entry);
    ListPictures(engine, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Folders &folders = FuzzFolders();
    if (size < 2)
        return 0;
    QList<QByteArray> pieces = SplitInput(InputBytes(data + 2, size - 2), kPageBreak, 1);
    const QByteArray first = pieces.takeFirst();
    g_replies = pieces;
    g_nextReply = 0;
    g_failedFetches = 0;

    QuietHost host(folders.save);
    CGleanerEngine engine(host, folders.app);
    engine.SetSiteFamilies(SiteFamilyTable());
    engine.m_bReady = 1;
    if (data[0] < 128)
        RunListFetch(engine, host, data[0], data[1], first);
    else
        RunPhotoRow(engine, data[0], data[1], first);
    return 0;
}
