#include "SiteKit.h"

#include "GleanerEngine.h"
#include "Ini.h"
#include "StringCtrl.h"
#include "URLSource2.h"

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
    CleanFileName(name, 0, false);
    return name;
}

QString Value(QString &text, const char *start, const char *end)
{
    return ExtractBetween(text, QString::fromUtf8(start), QString::fromUtf8(end));
}

QString Take(QString &text, const char *start, const char *end)
{
    return ExtractBetween(text, QString::fromUtf8(start), QString::fromUtf8(end), EB_CONSUME);
}

QStringList PiecesAfter(const QString &text, const QString &separator)
{
    QStringList pieces;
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
    return number.startsWith(QLatin1Char('-')) ? -LeadingNumber(number.mid(1)) : LeadingNumber(number);
}

bool FetchText(const HttpRequest &request, HttpResponse &response, QString &text,
               unsigned decodeFlags, unsigned fetchFlags)
{
    text.clear();
    if (!HttpFetch(response, request, fetchFlags))
        return false;
    DecodeReply(response, text, decodeFlags);
    return !text.isEmpty();
}

bool FetchText(const HttpRequest &request, QString &text, unsigned decodeFlags, unsigned fetchFlags)
{
    HttpResponse response;
    return FetchText(request, response, text, decodeFlags, fetchFlags);
}

void TellNothingFound(CGleanerEngine &dlg, const QString &hint)
{
    if (dlg.m_pAlbums->Count() == 0 && LastPageFailure().isEmpty())
        dlg.Host().MessageBox(hint);
}

bool ListStopped(const CGleanerEngine &dlg)
{
    return dlg.m_nListState.load() == LIST_STOP;
}

bool DownStopped(const CGleanerEngine &dlg)
{
    return dlg.m_nDownState.load() >= DOWN_ALBUM_DONE;
}

bool RequireBrowser(CGleanerEngine &dlg)
{
    if (dlg.Host().HasBrowser())
        return true;
    dlg.Host().MessageBox(QStringLiteral(
        "这个网站的页面要在内嵌浏览器里打开，终端版没有浏览器，请用桌面程序 gleaner 下载。"));
    return false;
}
