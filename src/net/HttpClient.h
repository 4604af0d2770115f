// The HTTP engine: one request description, one response, and HttpFetch,
// which makes the attempts. Every list page, JSON reply and picture goes
// through here.
#pragma once

#include "ReplyFlags.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

// Flags of HttpFetch.
enum FetchFlags : unsigned {
    HF_CACHE_WRITE = 0x01, // check the inflated body in the success rules
    HF_CACHE_READ = 0x02,  // kept for callers; there is no HTTP cache here
    HF_NO_COOKIES = 0x04,  // neither send nor store cookies
    HF_IE_AGENT = 0x40,    // send the older browser's agent text
};

// Agent texts as the sites know them; each names its header before the colon.
inline constexpr char kDefaultAgent[] =
    "user-agent:Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/63.0.3239.132 Safari/537.36";
inline constexpr char kIeAgent[] =
    "User-Agent:Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; LCTE; rv:11.0) like Gecko";

struct HttpRequest {
    explicit HttpRequest(const QString &url = {}, const QString &savePath = {}, int timeoutMs = 20000);

    // Back to a fresh GET; keeps m_nMinReplyLength, m_nAttempts and
    // m_nRetryDelay, because adapters set those once for a run of pages.
    void Reset();
    // Attempts in the low byte, retry delay (seconds) in the high byte:
    // 257 is one attempt one second apart, 2563 three attempts ten seconds apart.
    void SetAttemptWord(quint16 word);

    QString m_strUrl;
    QString m_strMethod = QStringLiteral("GET");
    QString m_strHeaders;                 // extra header lines joined by CR LF
    QByteArray m_skipThrough;             // keep only what follows the last occurrence
    QByteArray m_stopAt;                  // stop reading once it arrives; cut before it
    QByteArray m_retryIfContains;         // a body containing it fails the attempt
    QString m_strSavePath;                // write the body to this file
    std::optional<QByteArray> m_postData; // sent up to its first NUL byte
    int m_nReadTimeout = 20000;           // ms without data while reading the body
    int m_nWaitTimeout = 20000;           // ms for connecting, sending and the reply headers
    quint32 m_nMinSizeK = 0;
    quint32 m_nMaxSizeK = 0;       // 0: no limit
    quint32 m_nMinReplyLength = 0; // the body must be longer than this
    // Saved bodies only: with it a different file already at the target
    // stays and the body takes a free "name(2).ext"; without it, replaced.
    bool m_bKeepExisting = false;
    // Give up when fewer than m_nLowSpeedBytes a second arrive for
    // m_nLowSpeedSeconds, or when the whole transfer passes the deadline
    // (0: no such limit).
    int m_nLowSpeedBytes = 0;
    int m_nLowSpeedSeconds = 0;
    int m_nDeadlineSeconds = 0;
    // The longest wait a Retry-After of a 429 or 503 reply may ask for.
    int m_nRetryAfterCapSeconds = 60;
    quint8 m_nAttempts = 1;   // 0: the request is not made
    quint8 m_nRetryDelay = 1; // seconds after each failed attempt
    // When set and it turns true, the transfer ends within about a second
    // and no further attempt is made (the download's stop button).
    const std::atomic<bool> *m_pCancel = nullptr;
};

struct HttpResponse {
    QString m_strHeaders;     // status line and header lines of the final reply, CR LF
    QByteArray m_body;        // empty when the body went straight to a file
    qint64 m_nBodyLength = 0; // bytes received, in memory or on disk
    QByteArray m_skipThrough;
    QByteArray m_stopAt;
    bool m_bGzip = false;   // the header block mentions gzip
    QString m_strSavedPath; // the file the body went to, with its extension
    QString m_strError;     // why the last attempt failed, for a person to read
    long m_nStatus = 0;     // HTTP status of the final reply, 0 when none came
    int m_nSaveErrno = 0;   // the system's error when the body could not be written
};

// The largest page body kept in memory, before and after inflating.
inline constexpr qint64 kMaxPageBytes = 64LL * 1024 * 1024;

bool HttpFetch(HttpResponse &response, const HttpRequest &request, unsigned flags = 0);

// The last page fetch of this thread that met server trouble (5xx, 429) or
// a network that did not carry it ("HTTP 503", "time-out (...)"), with its
// address; empty when there was none since ClearPageFailure. Files being
// saved do not count. A list that comes out empty says this instead of "no
// albums".
QString LastPageFailure();
void ClearPageFailure();

// Fuzzing seam: while set, every HttpFetch is answered by this function
// instead of the network (the fuzz targets feed the adapters' page reading
// through it). Never set in the programs.
using FetchStandIn = bool (*)(HttpResponse &response, const HttpRequest &request, unsigned flags);
void SetFetchStandIn(FetchStandIn standIn);

// Body bytes, inflated when RF_GUNZIP is asked for and the reply is gzip.
// When inflating yields nothing the raw body is returned and m_bGzip cleared;
// a body that inflates past kMaxPageBytes gives nothing, with m_strError set.
QByteArray GetReplyBytes(HttpResponse &response, unsigned flags);
// The body as text, with HTML entities decoded.
void DecodeReply(HttpResponse &response, QString &text, unsigned flags);
// zlib or gzip data; what was inflated before an error stands. Inflating
// stops past limit bytes and sets overflow.
QByteArray InflateBody(const QByteArray &bytes, qint64 limit = kMaxPageBytes, bool *overflow = nullptr);

// The file extension for a saved body, from the reply headers.
QString ExtensionFromHeaders(const QString &headers);
// One attempt, default limits; true when the body was fetched.
bool DownloadUrlToFile(const QString &url, const QString &headers, const QString &savePath);
