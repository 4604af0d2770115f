#include "HttpClient.h"

#include "CookieStore.h"
#include "CurlShare.h"
#include "ReplyMarkers.h"
#include "ResumePoint.h"
#include "SaveReply.h"
#include "SavedBody.h"
#include "Sleep.h"
#include "TrustStore.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

HttpRequest::HttpRequest(const QString &url, const QString &savePath, int timeoutMs)
    : m_strUrl(url), m_strSavePath(savePath), m_nReadTimeout(timeoutMs), m_nWaitTimeout(timeoutMs)
{
}

void HttpRequest::Reset()
{
    m_strUrl.clear();
    m_strMethod = QStringLiteral("GET");
    m_strHeaders.clear();
    m_skipThrough.clear();
    m_stopAt.clear();
    m_retryIfContains.clear();
    m_strSavePath.clear();
    m_postData.reset();
    m_nReadTimeout = 20000;
    m_nWaitTimeout = 20000;
    m_nMinSizeK = 0;
    m_nMaxSizeK = 0;
}

void HttpRequest::SetAttemptWord(quint16 word)
{
    m_nAttempts = quint8(word & 0xFF);
    m_nRetryDelay = quint8(word >> 8);
}

namespace {

using Clock = std::chrono::steady_clock;

qint64 ContentLength(const QByteArray &headers)
{
    const QByteArray lower = headers.toLower();
    const qsizetype at = lower.indexOf("content-length:");
    if (at < 0)
        return -1;
    qsizetype pos = at + qsizetype(sizeof("content-length:") - 1);
    while (pos < lower.size() && lower.at(pos) == ' ')
        ++pos;
    qint64 value = 0;
    bool any = false;
    for (; pos < lower.size() && lower.at(pos) >= '0' && lower.at(pos) <= '9'; ++pos) {
        value = value * 10 + (lower.at(pos) - '0');
        any = true;
    }
    return any ? value : -1;
}

bool PassesReplyRules(HttpResponse &response, const HttpRequest &request, unsigned flags);

// One attempt's transfer state, shared with curl's callbacks.
class Transfer {
public:
    Transfer(const HttpRequest &request, HttpResponse &response)
        : m_request(request), m_response(response), m_lastActivity(Clock::now())
    {
    }

    bool Run(unsigned flags);

private:
    static size_t OnHeader(char *data, size_t size, size_t count, void *self);
    static size_t OnBody(char *data, size_t size, size_t count, void *self);
    static int OnProgress(void *self, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow);

    bool Configure(unsigned flags, ListPtr &headers, ListPtr &connectTo);
    void SetLimits();
    bool OpenPartFile();
    bool HeadersComplete();
    bool StartSavedBody();
    bool AcceptBody(const char *data, size_t length);
    bool BodyWithinLimits() const;
    bool SaveBody();
    void KeepPartForResume();
    QString CurlFailure(CURLcode code, const char *errorText) const;

    const HttpRequest &m_request;
    HttpResponse &m_response;
    CURL *m_easy = nullptr;
    QByteArray m_headerBlock;
    QByteArray m_postData;
    bool m_bHeadersDone = false;
    bool m_bSetCookie = false;
    bool m_bFilter = false;    // apply the markers while reading
    bool m_bStopped = false;   // the stop-at marker arrived
    bool m_bSaving = false;    // the body ends up in a file
    bool m_bStreaming = false; // the body goes to m_file, not to memory
    QString m_strFailure;
    std::unique_ptr<PartFile> m_file; // body streamed to disk
    std::unique_ptr<SavedBody> m_saved;
    // A part kept by an earlier transfer to the same file, asked to be
    // continued; m_bResumed once the reply does continue it.
    std::optional<ResumePoint> m_resume;
    bool m_bResumed = false;
    Clock::time_point m_lastActivity;
    curl_off_t m_lastDown = 0;
    curl_off_t m_lastUp = 0;
};

// Addresses taken from pages may hold blanks or Chinese text; they go out
// percent-encoded as UTF-8, as a browser sends them. Everything else,
// including existing escapes, is left exactly as the caller built it.
QByteArray WireAddress(const QString &url)
{
    QByteArray wire;
    for (const char byte : url.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        if (code <= 0x20 || code >= 0x7F)
            wire += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        else
            wire += byte;
    }
    return wire;
}

ListPtr RequestHeaderList(const HttpRequest &request)
{
    curl_slist *list = nullptr;
    bool hasContentType = false;
    const QStringList lines = request.m_strHeaders.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        hasContentType |= line.startsWith(QLatin1String("content-type:"), Qt::CaseInsensitive);
        list = curl_slist_append(list, line.toUtf8().constData());
    }
    // A body goes out as the caller describes it, with no guessed type, and
    // without the extra round trip of "Expect: 100-continue".
    if (!hasContentType)
        list = curl_slist_append(list, "Content-Type:");
    list = curl_slist_append(list, "Expect:");
    return ListPtr(list);
}

bool Transfer::Configure(unsigned flags, ListPtr &headers, ListPtr &connectTo)
{
    CURL *easy = m_easy;
    const QByteArray url = WireAddress(m_request.m_strUrl.trimmed());
    if (curl_easy_setopt(easy, CURLOPT_URL, url.constData()) != CURLE_OK)
        return false;
    const char *agent = (flags & HF_IE_AGENT) ? kIeAgent : kDefaultAgent;
    curl_easy_setopt(easy, CURLOPT_USERAGENT, std::strchr(agent, ':') + 1);
    headers = RequestHeaderList(m_request);
    if (m_resume) {
        // If-Range: a body that changed since comes whole instead.
        curl_slist_append(
            headers.get(),
            QByteArray("Range: bytes=" + QByteArray::number(m_resume->m_nFrom) + '-').constData());
        curl_slist_append(headers.get(), QByteArray("If-Range: " + m_resume->m_validator).constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    connectTo = ConnectToList();
    if (connectTo)
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo.get());

    const QByteArray method = m_request.m_strMethod.toUtf8();
    if (m_request.m_postData) {
        const QByteArray &post = *m_request.m_postData;
        const qsizetype nul = post.indexOf('\0');
        m_postData = nul < 0 ? post : post.left(nul);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postData.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_postData.constData());
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, m_request.m_nWaitTimeout)));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    SetLimits();
    return true;
}

void Transfer::SetLimits()
{
    if (m_request.m_nLowSpeedBytes > 0 && m_request.m_nLowSpeedSeconds > 0) {
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, long(m_request.m_nLowSpeedBytes));
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, long(m_request.m_nLowSpeedSeconds));
    }
    if (m_request.m_nDeadlineSeconds > 0)
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, long(m_request.m_nDeadlineSeconds) * 1000L);
}

// Pictures go straight to disk; a body that the success rules must inspect
// stays in memory until it passed them. Either way the file is made before
// anything is asked of the network, so a folder that takes no file fails
// the picture at once, with the system's reason.
bool Transfer::OpenPartFile()
{
    m_bSaving = !m_request.m_strSavePath.isEmpty();
    if (!m_bSaving)
        return true;
    m_bStreaming = m_request.m_nMinReplyLength == 0 && m_request.m_retryIfContains.isEmpty();
    m_file = std::make_unique<PartFile>(m_request.m_strSavePath);
    if (m_file->IsOpen()) {
        // Without the kept part, a reply that continues it cannot be taken.
        if (m_resume && !m_file->TakeOver(ResumePath(m_request.m_strSavePath)))
            m_resume->m_nFrom = -1;
        return true;
    }
    m_response.m_nSaveErrno = m_file->Errno();
    m_response.m_strError = QStringLiteral("cannot write the file: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(m_file->Errno())));
    return false;
}

size_t Transfer::OnHeader(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    const size_t length = size * count;
    const QByteArray line(data, qsizetype(length));
    if (line.startsWith("HTTP/")) {
        // A new reply: an interim reply or a redirect came before this one.
        transfer->m_headerBlock.clear();
        transfer->m_bHeadersDone = false;
    }
    transfer->m_headerBlock += line;
    transfer->m_bSetCookie |= qstrnicmp(line.constData(), "set-cookie:", 11) == 0;
    if (line.trimmed().isEmpty())
        return transfer->HeadersComplete() ? length : 0;
    return length;
}

bool Transfer::HeadersComplete()
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    const bool redirect = status >= 300 && status < 400 && m_headerBlock.toLower().contains("\nlocation:");
    if (status < 200 || redirect)
        return true; // curl reads the next reply
    m_bHeadersDone = true;
    m_response.m_nStatus = status;
    m_response.m_strHeaders = QString::fromUtf8(m_headerBlock);
    m_response.m_bGzip = m_headerBlock.contains("gzip");
    // Only a 2xx reply is the picture; an error page must never take its name.
    if (m_bSaving && (status < 200 || status > 299)) {
        m_strFailure = QStringLiteral("HTTP %1").arg(status);
        return false;
    }
    if (m_resume && !(m_bResumed = status == 206 && ContinuesFrom(m_headerBlock, *m_resume))) {
        // Not the rest of the kept part: the whole body, or a refusal.
        m_resume.reset();
        DropResumePoint(m_request.m_strSavePath);
        if (status == 206 || !m_file->Restart()) {
            m_strFailure = QStringLiteral("the server did not continue the partly received picture");
            return false;
        }
    }
    const qint64 announced = m_bResumed ? m_resume->m_nTotal : ContentLength(m_headerBlock);
    const bool encoded = !ContentEncoding(m_headerBlock).isEmpty();
    if (announced >= 0 && !encoded
        && !(announced >= qint64(m_request.m_nMinSizeK) * 1024
             && (m_request.m_nMaxSizeK == 0 || announced <= qint64(m_request.m_nMaxSizeK) * 1024))) {
        m_strFailure =
            QStringLiteral("announced size %1 bytes is outside the accepted window").arg(announced);
        return false;
    }
    m_bFilter = !m_response.m_bGzip && !m_bSaving;
    return !m_bStreaming || StartSavedBody();
}

bool Transfer::StartSavedBody()
{
    m_saved = std::make_unique<SavedBody>(*m_file, ContentEncoding(m_headerBlock),
                                          qint64(m_request.m_nMaxSizeK) * 1024,
                                          m_bResumed ? m_resume->m_nFrom : 0);
    if (!m_saved->Failure().isEmpty())
        m_strFailure = m_saved->Failure();
    return m_saved->Failure().isEmpty();
}

size_t Transfer::OnBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    const size_t length = size * count;
    return transfer->AcceptBody(data, length) ? length : 0;
}

bool Transfer::AcceptBody(const char *data, size_t length)
{
    if (m_bStreaming) {
        const bool taken = m_saved->Take(data, qint64(length));
        m_response.m_nBodyLength = m_saved->Written();
        if (!taken) {
            m_strFailure = m_saved->Failure();
            m_response.m_nSaveErrno = m_saved->SaveErrno();
        }
        return taken;
    }
    if (m_response.m_body.size() + qint64(length) > kMaxPageBytes) {
        m_strFailure = QStringLiteral("reply is larger than %1 MB").arg(kMaxPageBytes >> 20);
        return false;
    }
    m_response.m_body.append(data, qsizetype(length));
    if (m_bFilter && TrimByMarkers(m_response.m_body, m_request.m_skipThrough, m_request.m_stopAt))
        m_bStopped = true;
    m_response.m_nBodyLength = m_response.m_body.size();
    if (m_bStopped)
        return false; // ends the transfer; the attempt still counts
    if (m_request.m_nMaxSizeK != 0 && m_response.m_nBodyLength > qint64(m_request.m_nMaxSizeK) * 1024) {
        m_strFailure = QStringLiteral("body is larger than %1 KB").arg(m_request.m_nMaxSizeK);
        return false;
    }
    return true;
}

int Transfer::OnProgress(void *self, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow)
{
    auto *transfer = static_cast<Transfer *>(self);
    if (transfer->m_request.m_pCancel && transfer->m_request.m_pCancel->load()) {
        transfer->m_strFailure = QStringLiteral("stopped");
        return 1;
    }
    const auto now = Clock::now();
    if (dlNow != transfer->m_lastDown || ulNow != transfer->m_lastUp) {
        transfer->m_lastDown = dlNow;
        transfer->m_lastUp = ulNow;
        transfer->m_lastActivity = now;
        return 0;
    }
    // Before the reply headers the wait limit applies, afterwards the read
    // limit: both are the longest time without any data.
    const int limitMs = transfer->m_bHeadersDone ? transfer->m_request.m_nReadTimeout
                                                 : transfer->m_request.m_nWaitTimeout;
    if (now - transfer->m_lastActivity <= std::chrono::milliseconds(limitMs))
        return 0;
    transfer->m_strFailure = QStringLiteral("time-out (no data for %1 ms)").arg(limitMs);
    return 1;
}

bool Transfer::BodyWithinLimits() const
{
    const qint64 length = m_response.m_nBodyLength;
    return length >= qint64(m_request.m_nMinSizeK) * 1024
           && (m_request.m_nMaxSizeK == 0 || length <= qint64(m_request.m_nMaxSizeK) * 1024);
}

// The body passed every rule: it is written whole, then takes its name.
bool Transfer::SaveBody()
{
    if (!m_bStreaming) {
        m_saved = std::make_unique<SavedBody>(*m_file, ContentEncoding(m_headerBlock),
                                              qint64(m_request.m_nMaxSizeK) * 1024);
        m_saved->Take(m_response.m_body.constData(), m_response.m_body.size());
    }
    if (!m_saved->Finish()) {
        m_response.m_strError = m_saved->Failure();
        m_response.m_nSaveErrno = m_saved->SaveErrno();
        return false;
    }
    m_response.m_nBodyLength = m_saved->Written();
    if (!BodyWithinLimits()) {
        m_response.m_strError =
            QStringLiteral("body of %1 bytes is outside the accepted size").arg(m_response.m_nBodyLength);
        return false;
    }
    QString target = SaveTargetPath(m_request.m_strSavePath, m_response.m_strHeaders);
    if (!m_file->Commit(target, m_request.m_bKeepExisting)) {
        m_response.m_nSaveErrno = m_file->Errno();
        m_response.m_strError = QStringLiteral("cannot write the file: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(m_file->Errno())));
        return false;
    }
    m_response.m_strSavedPath = target;
    if (m_bResumed)
        DropResumePoint(m_request.m_strSavePath);
    return true;
}

// A large picture cut off by the network, a time-out or a stop keeps what
// arrived, when the reply said enough to continue it safely: its whole
// length, and a validator to ask the range with.
void Transfer::KeepPartForResume()
{
    if (!m_bStreaming || !m_bHeadersDone || !m_saved || !m_saved->Failure().isEmpty()
        || !ContentEncoding(m_headerBlock).isEmpty())
        return;
    const qint64 total = m_bResumed ? m_resume->m_nTotal : ContentLength(m_headerBlock);
    const QByteArray validator = m_bResumed ? m_resume->m_validator : ReplyValidator(m_headerBlock);
    if (total <= 0 || validator.isEmpty() || m_saved->Written() < kResumeMinBytes
        || m_saved->Written() >= total)
        return;
    KeepForResume(*m_file, m_request.m_strSavePath, m_request.m_strUrl, total, validator);
}

// A short kind that groups alike failures, then curl's own words, which
// carry addresses and times.
QString Transfer::CurlFailure(CURLcode code, const char *errorText) const
{
    const QString detail = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
    const char *kind = nullptr;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        kind = "time-out";
        break;
    case CURLE_COULDNT_CONNECT:
        kind = "could not connect";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        kind = "unknown host";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
        kind = "TLS error";
        break;
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("TLS error (cannot read the trusted certificates in %1)")
            .arg(QString::fromLocal8Bit(TrustedCaFile()));
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        kind = "connection broken";
        break;
    default:
        return detail;
    }
    return QStringLiteral("%1 (%2)").arg(QLatin1String(kind), detail);
}

bool Transfer::Run(unsigned flags)
{
    m_easy = ThreadSharedEasy(!(flags & HF_NO_COOKIES));
    if (!m_easy) {
        m_response.m_strError = QStringLiteral("could not start a transfer");
        return false;
    }
    ListPtr headers;
    ListPtr connectTo;
    if (!m_request.m_strSavePath.isEmpty() && m_request.m_nMinReplyLength == 0
        && m_request.m_retryIfContains.isEmpty())
        m_resume = FindResumePoint(m_request.m_strSavePath, m_request.m_strUrl);
    if (!Configure(flags, headers, connectTo)) {
        m_response.m_strError = QStringLiteral("not a usable address");
        return false;
    }
    if (!OpenPartFile())
        return false;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(m_easy);
    if (m_bSetCookie && !(flags & HF_NO_COOKIES))
        SaveCookiesFrom(m_easy);

    const bool transferred = code == CURLE_OK || (code == CURLE_WRITE_ERROR && m_bStopped);
    if (!transferred || !m_bHeadersDone || (!m_bSaving && !BodyWithinLimits())) {
        if (!transferred)
            KeepPartForResume();
        if (!m_strFailure.isEmpty())
            m_response.m_strError = m_strFailure;
        else if (!transferred)
            m_response.m_strError = CurlFailure(code, errorText);
        else
            m_response.m_strError =
                QStringLiteral("body of %1 bytes is outside the accepted size").arg(m_response.m_nBodyLength);
        return false;
    }
    // A body that fails the success rules never takes the file's name.
    return PassesReplyRules(m_response, m_request, flags) && (!m_bSaving || SaveBody());
}

bool ExecuteRequest(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    response.m_strHeaders.clear();
    response.m_body.clear();
    response.m_nBodyLength = 0;
    response.m_strSavedPath.clear();
    response.m_strError.clear();
    response.m_skipThrough = request.m_skipThrough;
    response.m_stopAt = request.m_stopAt;
    response.m_bGzip = false;
    response.m_nStatus = 0;
    response.m_nSaveErrno = 0;
    Transfer transfer(request, response);
    return transfer.Run(flags);
}

bool PassesReplyRules(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    if (request.m_nMinReplyLength == 0 && request.m_retryIfContains.isEmpty()) {
        if (response.m_nBodyLength == 0 && response.m_strError.isEmpty())
            response.m_strError = QStringLiteral("empty reply");
        return response.m_nBodyLength > 0;
    }
    // Without HF_CACHE_WRITE a gzip body is checked as it came, compressed.
    const QByteArray bytes = (flags & HF_CACHE_WRITE) ? GetReplyBytes(response, RF_GUNZIP) : response.m_body;
    if (bytes.size() <= qsizetype(request.m_nMinReplyLength)) {
        response.m_strError = QStringLiteral("reply of %1 bytes is too short").arg(bytes.size());
        return false;
    }
    if (!request.m_retryIfContains.isEmpty() && bytes.contains(request.m_retryIfContains)) {
        response.m_strError = QStringLiteral("the reply asks to try again");
        return false;
    }
    return true;
}

// A full disk or a missing picture does not change with another attempt.
// Pages keep their attempts: the families count on them.
bool WorthAnotherAttempt(const HttpResponse &response, const HttpRequest &request)
{
    if (request.m_strSavePath.isEmpty())
        return true;
    if (response.m_nSaveErrno != 0)
        return false;
    const long status = response.m_nStatus;
    return !(status >= 400 && status < 500 && status != 408 && status != 429);
}

// Seconds, or an HTTP date; -1 when there is none.
qint64 RetryAfterSeconds(const QString &headers)
{
    for (const QString &line : headers.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("retry-after:"), Qt::CaseInsensitive))
            continue;
        const QString value = line.mid(12).trimmed();
        bool number = false;
        const qint64 seconds = value.toLongLong(&number);
        if (number)
            return std::max<qint64>(seconds, 0);
        const QDateTime when =
            QLocale::c().toDateTime(value, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        if (when.isValid()) {
            QDateTime utc = when;
            utc.setTimeZone(QTimeZone::utc());
            return std::max<qint64>(QDateTime::currentDateTimeUtc().secsTo(utc), 0);
        }
    }
    return -1;
}

// A busy server (429, 503) says how long to wait; it is believed up to the
// request's cap. Other failures wait the request's retry delay.
int RetryDelayMs(const HttpResponse &response, const HttpRequest &request)
{
    const int normal = request.m_nRetryDelay * 1000;
    if (response.m_nStatus != 429 && response.m_nStatus != 503)
        return normal;
    const qint64 asked = RetryAfterSeconds(response.m_strHeaders);
    if (asked < 0)
        return normal;
    return int(std::min<qint64>(asked, request.m_nRetryAfterCapSeconds) * 1000);
}

std::atomic<FetchStandIn> g_fetchStandIn{nullptr};
thread_local QString t_pageFailure;

// Server trouble and a network that did not carry the request are worth a
// person's attention; a 403 or 404 usually means a login or a wrong
// address, which the families' own hints explain better.
bool IsSiteOrNetworkFailure(const HttpResponse &response, bool fetched)
{
    const long status = response.m_nStatus;
    return status >= 500 || status == 429
           || (!fetched && status == 0 && response.m_strError != QLatin1String("stopped"));
}

void NotePageOutcome(const HttpRequest &request, const HttpResponse &response, bool fetched)
{
    if (!request.m_strSavePath.isEmpty() || !IsSiteOrNetworkFailure(response, fetched))
        return;
    // Queries carry tokens; the person needs the page, not them.
    const QString page = QUrl(request.m_strUrl.trimmed())
                             .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                             .toString();
    const QString reason = response.m_nStatus != 0 ? QStringLiteral("HTTP %1").arg(response.m_nStatus)
                                                   : response.m_strError;
    t_pageFailure = QStringLiteral("%1: %2").arg(reason, page);
}

bool FetchAttempts(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    for (int attempt = 0; attempt < request.m_nAttempts; ++attempt) {
        if (ExecuteRequest(response, request, flags))
            return true;
        if ((request.m_pCancel && request.m_pCancel->load()) || !WorthAnotherAttempt(response, request))
            return false;
        // A busy server's own pause counts only before another attempt.
        SleepMs(attempt + 1 < request.m_nAttempts ? RetryDelayMs(response, request)
                                                  : request.m_nRetryDelay * 1000);
    }
    if (request.m_nAttempts == 0)
        response.m_strError = QStringLiteral("no attempt was asked for");
    return false;
}

} // namespace

QString LastPageFailure()
{
    return t_pageFailure;
}

void ClearPageFailure()
{
    t_pageFailure.clear();
}

void SetFetchStandIn(FetchStandIn standIn)
{
    g_fetchStandIn = standIn;
}

bool HttpFetch(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    if (const FetchStandIn standIn = g_fetchStandIn.load())
        return standIn(response, request, flags);
    const bool fetched = FetchAttempts(response, request, flags);
    NotePageOutcome(request, response, fetched);
    return fetched;
}
