// The small steps every site adapter repeats: cutting reply text at
// markers, fetching a page as text, and the stop flags.
#pragma once

#include "InputText.h"
#include "ReplyFlags.h"

#include "HttpClient.h"

#include <QString>
#include <QStringList>

#include <functional>

class SiteContext;

inline const QString kGzipHeader = QStringLiteral("Accept-Encoding: gzip, deflate");
inline const QString kCrLf = QStringLiteral("\r\n");
// How most replies are decoded.
constexpr unsigned kTextReply = RF_GUNZIP | RF_UTF8;

// A host of SiteHosts.h as text, and as the root of an https address.
QString HostName(const char *name);
QString HttpsRoot(const char *host);
// A name from a page made one clean path component (an owner's name for
// the save folder).
QString CleanedName(QString name);
// The text between two markers, or "" when start is missing.
QString Value(QString &text, const char *start, const char *end);
// The same, and text moves past the start marker.
QString Take(QString &text, const char *start, const char *end);
// The pieces after each separator (the text before the first is dropped);
// empty when the separator does not occur.
QStringList PiecesAfter(const QString &text, const QString &separator);
// JSON's escaped slashes ("\/") made plain.
QString Unslashed(QString text);
// The number at the start of text after blanks (a sign allowed); 0 when
// there is none.
int IntAtStart(const QString &text);
// ---- text cutting -----------------------------------------------------------
// The one vocabulary adapters cut pages with: Value, Take, Before,
// PiecesAfter, Unslashed, IntAtStart here; CutThroughEach, KeepBeforeEach,
// FoundAfterStart, IsAllDigits (InputText.h); and the base toolkit of
// TextToolkit.h (ExtractBetween, CutThrough, KeepBefore, SplitText, ...).

// The text before marker's first occurrence; all of it when marker is absent.
QString Before(QString text, const char *marker);

// ---- requests -----------------------------------------------------------------
// A page request, built with named steps:
//   PageRequest(url).Referer(page).Gzip().BrowserCookies(site).Attempts(3, 10)
class PageRequest {
public:
    explicit PageRequest(const QString &url = QString());

    PageRequest &Url(const QString &url);
    PageRequest &Header(const QString &line); // one "Name: value" line
    PageRequest &Referer(const QString &address);
    PageRequest &Gzip(); // accepts gzip and deflate replies
    // The embedded browser's cookies for url (the request's own address when
    // empty) go on a Cookie line, and the engine's store adds none; nothing
    // changes when the browser has none.
    PageRequest &BrowserCookies(SiteContext &site, const QString &url = QString());
    PageRequest &Attempts(int count, int delaySeconds = 1);
    PageRequest &Timeouts(int milliseconds); // waiting and reading alike
    PageRequest &StopAt(const QByteArray &marker);
    PageRequest &Post(const QByteArray &body);
    PageRequest &Flags(unsigned fetchFlags); // HF_* added to the fetch

    HttpRequest &Http() { return m_request; }
    const HttpRequest &Http() const { return m_request; }
    unsigned FetchFlags() const { return m_nFlags; }

    // The reply decoded into text; false when the fetch failed or the reply
    // decoded to nothing.
    bool Fetch(QString &text, unsigned decodeFlags = kTextReply) const;
    bool Fetch(HttpResponse &response, QString &text, unsigned decodeFlags = kTextReply) const;

private:
    HttpRequest m_request;
    unsigned m_nFlags = 0;
};

// ---- paging -------------------------------------------------------------------
// What one page told the paging loop.
struct PageVerdict {
    bool m_bMore = true; // false: the family's own end marker was met
    QString m_strCursor; // the next page's cursor, for lists paged by one
};

// A list read page after page: page numbers count from m_nFirstPage, and the
// cursor is what the last page's verdict gave (empty for the first page).
struct Paging {
    std::function<QString(int page, const QString &cursor)> m_address;
    // Reads the page's text (adding albums or pictures) and says whether
    // there is more.
    std::function<PageVerdict(int page, QString &text)> m_read;
    // Fetches a page; by default m_request at the page's address.
    std::function<bool(const QString &address, QString &text)> m_fetch;
    PageRequest m_request;
    unsigned m_nDecode = kTextReply;
    int m_nFirstPage = 1;
    // What the pages add: albums (a list fetch, stopped by its stop button)
    // or pictures (an album's listing, stopped by the download's).
    enum Adds { ALBUMS, PICTURES } m_adds = ALBUMS;
    // A page that adds nothing ends the list. Off for lists whose pages may
    // hold only things that are skipped (posts without pictures).
    bool m_bEndWhenNothingAdded = true;
};

// Reads the pages until the family's end marker, a failed fetch, the stop
// flag, or a page that brings nothing new: the same text as the page
// before, nothing added (when the paging says so), or the same cursor
// again. A site that repeats its last page cannot keep the loop going.
// Returns the number of pages read.
int ReadPages(SiteContext &site, const Paging &paging);

// Fetches request.m_strUrl into text; false when the fetch failed or the
// reply decoded to nothing.
bool FetchText(const HttpRequest &request, HttpResponse &response, QString &text,
               unsigned decodeFlags = kTextReply, unsigned fetchFlags = 0);
// The same when the reply's headers are of no interest.
bool FetchText(const HttpRequest &request, QString &text, unsigned decodeFlags = kTextReply,
               unsigned fetchFlags = 0);
// Shows a list case's hint for an empty list (a login to make, an address
// to type), unless a page failed on the way: then the list fetch names that
// failure instead, and the hint would send the user the wrong way.
void TellNothingFound(SiteContext &site, const QString &hint);
// True when the front end has an embedded browser; otherwise tells the
// user that this site needs the desktop program.
bool RequireBrowser(SiteContext &site);
