/*
 * Runs HTTP requests through libcurl with retries, size windows, inactivity limits and optional
 * saving to disk. HttpFetch repeats ExecuteRequest up to the request's attempt count, and each
 * attempt builds a fresh Transfer around the thread's shared easy handle and runs it. curl's
 * header, body and progress callbacks reach the Transfer through the pointer Configure hands them,
 * fill the HttpResponse as data arrives, and end the transfer early by returning a failure value.
 * After a transfer, PassesReplyRules checks the body against the caller's length and retry rules
 * before an attempt counts as a success.
 */
#include "URLSource2.h"

#include "CookieStore.h"
#include "CurlShare.h"
#include "ReplyMarkers.h"
#include "SaveReply.h"
#include "Sleep.h"


#include <chrono>
#include <cstring>
#include <memory>

// Both the wait limit and the read limit start from the one timeout given.
HttpRequest::HttpRequest(const QString &url, const QString &savePath, int timeoutMs)
    : m_strUrl(url), m_strSavePath(savePath), m_nReadTimeout(timeoutMs), m_nWaitTimeout(timeoutMs)
{
}

// Brings a reused request back to a plain GET with 20-second limits and no size window; the
// attempt count, retry delay, minimum reply length and cancel pointer are not touched here.
void HttpRequest::Reset()
{
    m_strUrl.clear();
    m_strMethod = QStringLiteral("GET");
    m_strHeaders.clear();
    m_strSkipThrough.clear();
    m_strStopAt.clear();
    m_strRetryIfContains.clear();
    m_strSavePath.clear();
    m_pPostData.reset();
    m_nReadTimeout = 20000;
    m_nWaitTimeout = 20000;
    m_nMinSizeK = 0;
    m_nMaxSizeK = 0;
}

// The low byte is the attempt count and the high byte the pause between attempts in seconds:
// 0x0503 gives 3 attempts with 5 seconds between them.
void HttpRequest::SetAttemptWord(quint16 word)
{
    m_nAttempts = quint8(word & 0xFF);
    m_nRetryDelay = quint8(word >> 8);
}

namespace {

using Clock = std::chrono::steady_clock;

// Reads the first Content-Length in the block, case-insensitively, skipping spaces after the
// colon: "Content-Length:  1234" gives 1234, while a missing header or one with no digits gives
// -1, meaning unknown.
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
    bool HeadersComplete();
    bool AcceptBody(const char *data, size_t length);
    bool BodyWithinLimits() const;
    void SaveBody();

    const HttpRequest &m_request;
    HttpResponse &m_response;
    // Taken from ThreadSharedEasy by Run; nothing in this class frees it.
    CURL *m_easy = nullptr;
    // Headers of the latest reply only, since each status line clears it.
    QByteArray m_headerBlock;
    // Holds the body curl sends: CURLOPT_POSTFIELDS keeps only the pointer, which must stay valid
    // through curl_easy_perform.
    QByteArray m_postData;
    bool m_bHeadersDone = false;
    // Set by a Set-Cookie line of any reply in the attempt, redirect replies included.
    bool m_bSetCookie = false;
    bool m_bFilter = false;   // apply the markers while reading
    bool m_bStopped = false;  // the stop-at marker arrived
    bool m_bStreaming = false; // the body goes to m_file, not to memory
    // Reason given by a callback that aborted the transfer; Run prefers it to curl's own error
    // text.
    QString m_strFailure;
    std::unique_ptr<PartFile> m_file; // body streamed to disk
    // Time the up or down byte counts last changed, compared with the counts kept below to measure
    // quiet time.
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
    // Each UTF-8 byte that is a control, space, DEL or non-ASCII becomes %XX in capitals: a tab
    // gives %09 because rightJustified pads the single digit, é gives %C3%A9, and '%' passes as it
    // is, so existing escapes are not doubled.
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
    // Each non-blank line of the caller's headers becomes one header; trimming also drops a
    // carriage return before the newline.
    const QStringList lines = request.m_strHeaders.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // A caller's own content type, in any letter case, keeps the empty one from being added.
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

// Sets everything curl needs for one attempt on the shared handle. The header and connect-to lists
// go back to Run so the lists curl points at outlive curl_easy_perform. Only a rejected URL makes
// this fail; other option results are not checked.
bool Transfer::Configure(unsigned flags, ListPtr &headers, ListPtr &connectTo)
{
    CURL *easy = m_easy;
    const QByteArray url = WireAddress(m_request.m_strUrl.trimmed());
    if (curl_easy_setopt(easy, CURLOPT_URL, url.constData()) != CURLE_OK)
        return false;
    // The agent constants are sent from the character after their first colon onward.
    const char *agent = (flags & HF_IE_AGENT) ? kIeAgent : kDefaultAgent;
    curl_easy_setopt(easy, CURLOPT_USERAGENT, std::strchr(agent, ':') + 1);
    headers = RequestHeaderList(m_request);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    connectTo = ConnectToList();
    if (connectTo)
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo.get());

    const QByteArray method = m_request.m_strMethod.toUtf8();
    if (m_request.m_pPostData) {
        const QByteArray &post = *m_request.m_pPostData;
        // The body ends at its first NUL byte: "a=1\0x" sends the three bytes "a=1", and the size
        // is given so curl does not measure it.
        const qsizetype nul = post.indexOf('\0');
        m_postData = nul < 0 ? post : post.left(nul);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postData.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_postData.constData());
        // A body sent with another method, such as PUT, keeps that method name in place of POST.
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        // A POST without data still goes out as POST, with an empty body.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    // At least 1 ms, since 0 would make curl use its default connect time-out.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, m_request.m_nWaitTimeout)));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Progress calls must be on for OnProgress to act on cancelling and the inactivity limits.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    return true;
}

// curl passes one header line per call, including each status line and the blank line that ends
// each reply. Returning a count other than length makes curl abort the transfer with a write
// error.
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
    // Compares the first 11 characters, the length of "set-cookie:", without regard to case.
    transfer->m_bSetCookie |= qstrnicmp(line.constData(), "set-cookie:", 11) == 0;
    // The blank line ends one reply's headers, and HeadersComplete decides whether to go on.
    if (line.trimmed().isEmpty())
        return transfer->HeadersComplete() ? length : 0;
    return length;
}

// Runs at the end of each reply's headers and returns false to abort. Interim 1xx replies and 3xx
// replies carrying a Location are passed over, so only the final reply fills the response. With
// MinSizeK 2 and MaxSizeK 100, an announced 1500 bytes is under 2048 and aborts before any body
// arrives; without Content-Length only the body checks apply.
bool Transfer::HeadersComplete()
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    const bool redirect = status >= 300 && status < 400
                          && m_headerBlock.toLower().contains("\nlocation:");
    if (status < 200 || redirect)
        return true; // curl reads the next reply
    m_bHeadersDone = true;
    m_response.m_strHeaders = QString::fromUtf8(m_headerBlock);
    // Any occurrence of "gzip" in the header block counts, whichever header holds it.
    m_response.m_bGzip = m_headerBlock.contains("gzip");
    const qint64 announced = ContentLength(m_headerBlock);
    if (announced >= 0 && !(announced >= qint64(m_request.m_nMinSizeK) * 1024
                            && (m_request.m_nMaxSizeK == 0
                                || announced <= qint64(m_request.m_nMaxSizeK) * 1024))) {
        m_strFailure = QStringLiteral("announced size %1 bytes is outside the accepted window").arg(announced);
        return false;
    }
    const bool saving = !m_request.m_strSavePath.isEmpty();
    // Markers are matched while reading only on plain bytes kept in memory, since compressed bytes
    // cannot be searched for them.
    m_bFilter = !m_response.m_bGzip && !saving;
    // Pictures go straight to disk; a body that the success rules must
    // inspect stays in memory.
    m_bStreaming = saving && m_request.m_nMinReplyLength == 0 && m_request.m_strRetryIfContains.isEmpty();
    if (m_bStreaming) {
        m_file = std::make_unique<PartFile>(m_request.m_strSavePath);
        if (!m_file->IsOpen())
            m_file.reset(); // the save fails quietly; the transfer goes on
    }
    return true;
}

size_t Transfer::OnBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    const size_t length = size * count;
    return transfer->AcceptBody(data, length) ? length : 0;
}

// Streams or appends each chunk. In memory, TrimByMarkers may shorten the body, so the length is
// read again after it and the size limit applies to what is kept; a true result from it ends the
// transfer at once. With MaxSizeK 10, the first chunk that takes the total past 10240 bytes aborts
// the attempt.
bool Transfer::AcceptBody(const char *data, size_t length)
{
    if (m_bStreaming) {
        m_response.m_nBodyLength += qint64(length);
        // Disk trouble is not the transfer's failure: the body is still counted.
        if (m_file && !m_file->Write(data, qint64(length)))
            m_file.reset();
    } else {
        m_response.m_body.append(data, qsizetype(length));
        if (m_bFilter && TrimByMarkers(m_response.m_body, m_request.m_strSkipThrough, m_request.m_strStopAt))
            m_bStopped = true;
        m_response.m_nBodyLength = m_response.m_body.size();
        if (m_bStopped)
            return false; // ends the transfer; the attempt still counts
    }
    if (m_request.m_nMaxSizeK != 0 && m_response.m_nBodyLength > qint64(m_request.m_nMaxSizeK) * 1024) {
        m_strFailure = QStringLiteral("body is larger than %1 KB").arg(m_request.m_nMaxSizeK);
        return false;
    }
    return true;
}

// curl calls this repeatedly during the transfer, and returning 1 aborts it. The cancel flag is
// checked first. Any change in either byte count restarts the quiet time; with a 20000 ms read
// limit, counts unchanged for 20001 ms after the headers end the attempt with "no data for 20000
// ms".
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
    transfer->m_strFailure = QStringLiteral("no data for %1 ms").arg(limitMs);
    return 1;
}

// The same window as for the announced size, applied to the bytes counted: with MinSizeK 1, 1024
// bytes pass and 1023 fail, and a MaxSizeK of 0 sets no upper bound.
bool Transfer::BodyWithinLimits() const
{
    const qint64 length = m_response.m_nBodyLength;
    return length >= qint64(m_request.m_nMinSizeK) * 1024
           && (m_request.m_nMaxSizeK == 0 || length <= qint64(m_request.m_nMaxSizeK) * 1024);
}

// Called only after a successful attempt with a save path. A memory body is written to a new
// PartFile here; a streamed body is already in m_file, or gone if a write failed. The saved path
// is set only when Commit succeeds, and a failed save leaves the attempt successful.
void Transfer::SaveBody()
{
    const QString target = SaveTargetPath(m_request.m_strSavePath, m_response.m_strHeaders);
    if (!m_bStreaming) {
        m_file = std::make_unique<PartFile>(m_request.m_strSavePath);
        if (!m_file->Write(m_response.m_body.constData(), m_response.m_body.size()))
            m_file.reset();
    }
    if (m_file && m_file->Commit(target))
        m_response.m_strSavedPath = target;
    m_file.reset();
}

bool Transfer::Run(unsigned flags)
{
    // Without HF_NO_COOKIES the handle is asked for with cookies, and cookies the server set are
    // stored after the transfer even when it failed.
    m_easy = ThreadSharedEasy(!(flags & HF_NO_COOKIES));
    if (!m_easy) {
        m_response.m_strError = QStringLiteral("could not start a transfer");
        return false;
    }
    ListPtr headers;
    ListPtr connectTo;
    if (!Configure(flags, headers, connectTo)) {
        m_response.m_strError = QStringLiteral("not a usable address");
        return false;
    }
    // curl writes its detailed error text here during curl_easy_perform.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(m_easy);
    if (m_bSetCookie && !(flags & HF_NO_COOKIES))
        SaveCookiesFrom(m_easy);

    // A stop at the stop-at marker ends with curl's write error yet still counts as a completed
    // transfer; any other write error came from a failed check.
    const bool transferred = code == CURLE_OK || (code == CURLE_WRITE_ERROR && m_bStopped);
    bool ok = transferred && m_bHeadersDone && BodyWithinLimits();
    if (ok && !m_request.m_strSavePath.isEmpty())
        SaveBody();
    // The error is the callback's reason if there is one, else curl's text, else the body's size
    // window.
    if (!ok) {
        m_file.reset();
        if (!m_strFailure.isEmpty())
            m_response.m_strError = m_strFailure;
        else if (!transferred)
            m_response.m_strError = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
        else
            m_response.m_strError = QStringLiteral("body of %1 bytes is outside the accepted size")
                                        .arg(m_response.m_nBodyLength);
    }
    return ok;
}

// Clears the response before every attempt so a retry keeps no headers, body or saved path from
// the attempt before, then runs one Transfer.
bool ExecuteRequest(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    response.m_strHeaders.clear();
    response.m_body.clear();
    response.m_nBodyLength = 0;
    response.m_strSavedPath.clear();
    response.m_strError.clear();
    response.m_strSkipThrough = request.m_strSkipThrough;
    response.m_strStopAt = request.m_strStopAt;
    response.m_bGzip = false;
    Transfer transfer(request, response);
    return transfer.Run(flags);
}

// Without a minimum length or retry marker, any counted body passes, streamed or not. With either
// rule the body was kept in memory, and its length must be strictly greater than
// m_nMinReplyLength: a minimum of 100 fails a 100-byte reply. A reply holding the retry marker
// fails as well, so HttpFetch tries again.
bool PassesReplyRules(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    if (request.m_nMinReplyLength == 0 && request.m_strRetryIfContains.isEmpty())
        return response.m_nBodyLength > 0;
    // Without HF_CACHE_WRITE a gzip body is checked as it came, compressed.
    const QByteArray bytes = (flags & HF_CACHE_WRITE) ? GetReplyBytes(response, RF_GUNZIP)
                                                      : response.m_body;
    if (bytes.size() <= qsizetype(request.m_nMinReplyLength)) {
        response.m_strError = QStringLiteral("reply of %1 bytes is too short").arg(bytes.size());
        return false;
    }
    if (!request.m_strRetryIfContains.isEmpty() && bytes.contains(request.m_strRetryIfContains)) {
        response.m_strError = QStringLiteral("the reply asks to try again");
        return false;
    }
    return true;
}

} // namespace

namespace {
// Atomic so a function set on one thread is seen by fetches on others; when set, it answers every
// HttpFetch call and no request goes out.
std::atomic<FetchStandIn> g_fetchStandIn{nullptr};
} // namespace

void SetFetchStandIn(FetchStandIn standIn)
{
    g_fetchStandIn = standIn;
}

// Tries up to m_nAttempts times, pausing m_nRetryDelay seconds after each failed attempt, the last
// one included, unless the cancel flag is set. The response holds the last attempt's result and
// error.
bool HttpFetch(HttpResponse &response, const HttpRequest &request, unsigned flags)
{
    if (const FetchStandIn standIn = g_fetchStandIn.load())
        return standIn(response, request, flags);
    for (int attempt = 0; attempt < request.m_nAttempts; ++attempt) {
        if (ExecuteRequest(response, request, flags) && PassesReplyRules(response, request, flags))
            return true;
        if (request.m_pCancel && request.m_pCancel->load())
            return false;
        SleepMs(request.m_nRetryDelay * 1000);
    }
    if (request.m_nAttempts == 0)
        response.m_strError = QStringLiteral("no attempt was asked for");
    return false;
}
