// Item pages come in the system code page. The list phase keeps the page it
// read, so the photo listing reads the main pictures without fetching the
// page again.
#include "ShopItems.h"

#include "Records.h"
#include "SiteContext.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

#include <QDir>

#include <cstring>

namespace shop {

namespace {

const QString kDescriptionPicture = QStringLiteral("描述_%1");

// The pictures of an item description, in page order and each once: the
// <img> tags' lazy-load or source addresses. Descriptions arrive as HTML, as
// HTML inside a JSON string, or as a script that assigns such a string, so
// escaped quotes and slashes are made plain first.
QStringList DescriptionPictures(QString html)
{
    html = Unslashed(html);
    html.replace(QLatin1String("\\\""), QLatin1String("\""));
    QStringList addresses;
    for (const QString &tag : PiecesAfter(html, QStringLiteral("<img"))) {
        const QString attributes = Before(tag, ">");
        QString address;
        for (const char *attribute : {"data-lazyload=", "data-src=", "src="}) {
            const qsizetype at = attributes.indexOf(QLatin1String(attribute));
            if (at < 0)
                continue;
            QString value = attributes.mid(at + qsizetype(strlen(attribute)));
            const QChar quote = value.isEmpty() ? QChar() : value.front();
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\''))
                address = TextBefore(value.mid(1) + quote, QString(quote));
            else
                address = value.section(QLatin1Char(' '), 0, 0);
            address = address.trimmed();
            if (!address.isEmpty())
                break;
        }
        // Spacers and inline pictures are not the item's.
        if (address.size() < 7 || address.startsWith(QLatin1String("data:")) || addresses.contains(address))
            continue;
        addresses.append(address);
    }
    return addresses;
}

} // namespace

const QString kMainPicture = QStringLiteral("主图_%1");

QString LoginMessage(const QString &shop)
{
    return Translate(
               "ShopItems",
               "没有获取到%1商品信息，需要先登录。请在登录菜单里登录%1帐号(登录时勾上下次自动登录)后重新获取")
        .arg(shop);
}

QString UnreadableMessage(const QString &shop)
{
    return Translate("ShopItems",
                     "无法识别这个%1商品页面，请确认输入的是商品详情页的网址；如果网址正确，可能是网站改版了")
        .arg(shop);
}

QString Numbered(const QString &pattern, int number)
{
    return pattern.arg(number, 3, 10, QLatin1Char('0'));
}

bool FetchItemPage(const QString &url, const QString &referer, QString &text)
{
    return PageRequest(url)
        .Gzip()
        .Header(QStringLiteral("Accept-Language: zh-cn"))
        .Referer(referer)
        .Fetch(text, kItemPageReply);
}

bool Option(const SiteContext &site, quint16 bit)
{
    return (site.Options() & bit) != 0;
}

bool AddItem(SiteContext &site, const QString &title, const QString &input)
{
    AlbumEntry item;
    item.m_strName = title;
    item.m_strUrl = input;
    item.m_nPicCount = -1;
    item.m_nKind = 0;
    return site.AddAlbum(item);
}

bool AddDescriptionPictures(SiteContext &site, const QString &html, const QString &headers, int albumIndex)
{
    int number = 0;
    for (QString address : DescriptionPictures(html))
        if (!site.AddPicture(address, Numbered(kDescriptionPicture, ++number), headers, albumIndex))
            return false;
    return true;
}

bool ItemText(SiteContext &site, int albumIndex, QString &text, QString &pictureHeader)
{
    const QString url = site.Album(albumIndex).m_strUrl;
    pictureHeader = QStringLiteral("Referer: ") + url;
    text = site.Family<ItemState>().m_strPage;
    if (!text.isEmpty())
        return true;
    return FetchItemPage(url, url, text);
}

QStringList QuotedList(const QString &list)
{
    QStringList addresses;
    for (QString address : list.split(QStringLiteral("\",\""))) {
        address.remove(QLatin1Char('"'));
        if (!address.trimmed().isEmpty())
            addresses.append(address.trimmed());
    }
    return addresses;
}

void Dump(SiteContext &site, const QString &file, const QString &text)
{
    // The program folder comes with or without its closing slash.
    WriteUtf16TextFile(QDir(site.AppDir()).filePath(file), Utf16Bytes(text));
}

} // namespace shop
