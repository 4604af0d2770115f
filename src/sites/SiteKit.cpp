/*
 * Shared helpers for the site adapters: thin wrappers over the text toolkit that cut reply text at
 * markers, a PageRequest builder that fills an HttpRequest and collects fetch flags, and a paging
 * loop. A request reaches the network only through FetchText, which calls HttpFetch and then
 * DecodeReply. ReadPages drives a Paging's callbacks in the order address, fetch, read, and uses
 * the SiteContext's stop flags and album or picture counts to decide when to end. The remaining
 * helpers either tell the user why a list came out empty or report that the embedded browser is
 * missing.
 */
#include "SiteKit.h"

#include "Ini.h"
#include "SiteContext.h"
#include "TextToolkit.h"
#include "Translation.h"

QString HostName(const char *name)
{
    return QString::fromLatin1(name);
}

QString HttpsRoot(const char *host)
{
    return QStringLiteral("https://") + HostName(host);
}

QString CleanedName(QString name)
{
    // CleanFileName works on the by-value copy, so the caller's string is never changed.
    CleanFileName(name, 0, false);
    return name;
}

QString Value(QString &text, const char *start, const char *end)
{
    return ExtractBetween(text, QString::fromUtf8(start), QString::fromUtf8(end));
}

QString Take(QString &text, const char *start, const char *end)
{
    // EB_CONSUME is the only difference from Value, so successive Take calls on one string read
    // fields in document order, each starting after the last.
    return ExtractBetween(text, QString::fromUtf8(start), QString::fromUtf8(end), EB_CONSUME);
}

QStringList PiecesAfter(const QString &text, const QString &separator)
{
    QStringList pieces;
    // Dropping the first piece drops the text before the first separator; for example "a|b|c"
    // split at "|" leaves "b" and "c".
    if (SplitText(text, separator, pieces) > 0)
        pieces.removeFirst();
    return pieces;
}

QString Unslashed(QString text)
{
    return text.replace(QLatin1String("\\/"), QLatin1String("/"));
}

int IntAtStart(const QString &text)
{
    const QString number = text.trimmed();
    // The sign is taken off before LeadingNumber and the result negated, so " -12px" becomes
    // "-12px" after trimming and gives -LeadingNumber("12px"), which is -12.
    return number.startsWith(QLatin1Char('-')) ? -LeadingNumber(number.mid(1)) : LeadingNumber(number);
}

QString Before(QString text, const char *marker)
{
    KeepBefore(text, QString::fromUtf8(marker));
    return text;
}

// ---- requests -----------------------------------------------------------------

PageRequest::PageRequest(const QString &url) : m_request(url) {}

PageRequest &PageRequest::Url(const QString &url)
{
    m_request.m_strUrl = url;
    return *this;
}

PageRequest &PageRequest::Header(const QString &line)
{
    // The CRLF goes only between lines, so the header block never starts with an empty line; Gzip
    // followed by Referer gives the gzip line, then CRLF, then the Referer line.
    if (!m_request.m_strHeaders.isEmpty())
        m_request.m_strHeaders += kCrLf;
    m_request.m_strHeaders += line;
    return *this;
}

PageRequest &PageRequest::Referer(const QString &address)
{
    return Header(QStringLiteral("Referer: ") + address);
}

PageRequest &PageRequest::Gzip()
{
    return Header(kGzipHeader);
}

PageRequest &PageRequest::BrowserCookies(SiteContext &site, const QString &url)
{
    // An empty url falls back to the address set so far, so this step belongs after the
    // constructor or Url has set the address.
    const QString cookies = site.BrowserCookies(url.isEmpty() ? m_request.m_strUrl : url);
    if (cookies.isEmpty())
        return *this;
    // The flag is set only when the browser gave cookies; because flags are only ever ORed in, it
    // stays set for every later Fetch of this request.
    m_nFlags |= HF_NO_COOKIES;
    return Header(QStringLiteral("Cookie:") + cookies);
}

PageRequest &PageRequest::Attempts(int count, int delaySeconds)
{
    // Both values are stored in eight bits, so only 0 to 255 are kept as given.
    m_request.m_nAttempts = quint8(count);
    m_request.m_nRetryDelay = quint8(delaySeconds);
    return *this;
}

PageRequest &PageRequest::Timeouts(int milliseconds)
{
    m_request.m_nWaitTimeout = milliseconds;
    m_request.m_nReadTimeout = milliseconds;
    return *this;
}

PageRequest &PageRequest::StopAt(const QByteArray &marker)
{
    m_request.m_stopAt = marker;
    return *this;
}

PageRequest &PageRequest::Post(const QByteArray &body)
{
    m_request.m_strMethod = QStringLiteral("POST");
    m_request.m_postData = body;
    return *this;
}

PageRequest &PageRequest::Flags(unsigned fetchFlags)
{
    // Flags accumulate; nothing in this class clears a flag once it is added.
    m_nFlags |= fetchFlags;
    return *this;
}

bool PageRequest::Fetch(QString &text, unsigned decodeFlags) const
{
    HttpResponse response;
    // The response is local, so its headers are dropped; use the other overload to read them.
    return Fetch(response, text, decodeFlags);
}

bool PageRequest::Fetch(HttpResponse &response, QString &text, unsigned decodeFlags) const
{
    return FetchText(m_request, response, text, decodeFlags, m_nFlags);
}

// ---- paging -------------------------------------------------------------------

namespace {

bool PagingStopped(const SiteContext &site, const Paging &paging)
{
    return paging.m_adds == Paging::ALBUMS ? site.ListStopped() : site.DownStopped();
}

int AddedSoFar(const SiteContext &site, const Paging &paging)
{
    return paging.m_adds == Paging::ALBUMS ? site.AlbumCount() : site.PictureCount();
}

bool FetchPage(const Paging &paging, const QString &address, QString &text)
{
    // A custom fetch replaces m_request entirely, and m_nDecode is then not used.
    if (paging.m_fetch)
        return paging.m_fetch(address, text);
    // This is a copy because paging is const and Url changes the request.
    PageRequest request = paging.m_request;
    return request.Url(address).Fetch(text, paging.m_nDecode);
}

} // namespace

int ReadPages(SiteContext &site, const Paging &paging)
{
    QString cursor, previousText;
    int pages = 0;
    // The stop flag is checked before every page, the first included, so a list that is already
    // stopped fetches nothing and returns 0.
    for (int page = paging.m_nFirstPage; !PagingStopped(site, paging); ++page) {
        QString text;
        // The cursor is empty for the first page, then holds whatever the previous verdict
        // returned.
        if (!FetchPage(paging, paging.m_address(page, cursor), text))
            break;
        if (pages > 0 && text == previousText)
            break; // the site repeats its last page
        ++pages;
        previousText = text;
        // The count is taken before m_read so a page that adds nothing can be detected.
        const int before = AddedSoFar(site, paging);
        const PageVerdict verdict = paging.m_read(page, text);
        if (!verdict.m_bMore || (paging.m_bEndWhenNothingAdded && AddedSoFar(site, paging) == before))
            break;
        // This check is skipped while the cursor is empty, so page-number lists that never set a
        // cursor cannot end here; if the cursor was "abc" and the verdict returns "abc" again, the
        // loop stops.
        if (!cursor.isEmpty() && verdict.m_strCursor == cursor)
            break; // the same cursor again would fetch the same page
        cursor = verdict.m_strCursor;
    }
    // The count includes the page that ended the loop, because it was read before the break.
    return pages;
}

bool FetchText(const HttpRequest &request, HttpResponse &response, QString &text, unsigned decodeFlags,
               unsigned fetchFlags)
{
    // Clearing first means a failed fetch always leaves text empty.
    text.clear();
    if (!HttpFetch(response, request, fetchFlags))
        return false;
    DecodeReply(response, text, decodeFlags);
    // A reply that decodes to nothing counts as failure, even when the HTTP fetch itself
    // succeeded.
    return !text.isEmpty();
}

bool FetchText(const HttpRequest &request, QString &text, unsigned decodeFlags, unsigned fetchFlags)
{
    HttpResponse response;
    return FetchText(request, response, text, decodeFlags, fetchFlags);
}

void TellNothingFound(SiteContext &site, const QString &hint)
{
    // After a failed page, Tell names the failure instead.
    if (site.AlbumCount() == 0)
        site.Tell(hint);
}

bool RequireBrowser(SiteContext &site)
{
    // Without a browser the adapter must stop before any capture, because RequireBrowser has
    // already told the user why.
    if (site.HasBrowser())
        return true;
    site.Tell(Translate("SiteKit",
                        "这个网站的页面要在内嵌浏览器里打开，终端版没有浏览器，请用桌面程序 gleaner 下载。"));
    return false;
}
