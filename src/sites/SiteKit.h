// The small steps every site adapter repeats: cutting reply text at
// markers, fetching a page as text, and the stop flags.
#pragma once

#include "ListDispatch.h"
#include "ReplyFlags.h"

#include <QString>
#include <QStringList>

class CGleanerEngine;
struct HttpRequest;
struct HttpResponse;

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
void TellNothingFound(CGleanerEngine &dlg, const QString &hint);
// True when the front end has an embedded browser; otherwise tells the
// user that this site needs the desktop program.
bool RequireBrowser(CGleanerEngine &dlg);
// The list fetch was asked to stop.
bool ListStopped(const CGleanerEngine &dlg);
// The download was asked to stop, or the album met a picture of an earlier
// run.
bool DownStopped(const CGleanerEngine &dlg);
