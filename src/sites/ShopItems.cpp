// Shop item pictures: one item page is one album. The list phase keeps the
// page (or the interface replies) it read in m_strParam1/m_strParam2, so the
// photo listing reads the main pictures without fetching the page again.
// Item pages come in the system code page; Taobao and JD render their items
// with scripts, so those two are read through the hidden browser.
#include "ShopItems.h"

#include "GleanerEngine.h"
#include "ListDispatch.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "StringCtrl.h"
#include "URLSource2.h"

#include <QDir>

#include <cstring>

namespace {

constexpr unsigned kSystemCodePageReply = RF_GUNZIP;
constexpr int kJdVariantPauseMs = 2000;

const QString kJpg = QStringLiteral(".jpg");
const QString kMainPicture = QStringLiteral("主图_%1");
const QString kDescriptionPicture = QStringLiteral("描述_%1");

const QString kTaobaoDetailApi = QStringLiteral("mtop.taobao.pcdetail.data.get");
const QString kTaobaoDescApi = QStringLiteral("mtop.taobao.detail.getdesc");

const QString k1688LoginPage = QStringLiteral("淘宝会员（仅限会员名）请在此登录");
const QString k1688DumpMessage = QStringLiteral("获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改");
const QString kZolDumpMessage = QStringLiteral("获取信息出错(3),请将程序目录下的log.err文件发给作者,以便修改");
const QString k1688NothingMessage =
    QStringLiteral("没有获取到1688商品。请输入商品详情页的网址(网址里含有“/offer/”)，店铺首页和商品列表页不能直接下载。");
const QString kJdNotItemMessage =
    QStringLiteral("请输入京东商品详情页的网址，例如 https://item.jd.com/商品编号.html ，然后再点获取相册");

QString LoginMessage(const QString &shop)
{
    return QStringLiteral("没有获取到%1商品信息，需要先登录。请在登录菜单里登录%1帐号(登录时勾上下次自动登录)后重新获取")
        .arg(shop);
}

QString UnreadableMessage(const QString &shop)
{
    return QStringLiteral("无法识别这个%1商品页面，请确认输入的是商品详情页的网址；如果网址正确，可能是网站改版了").arg(shop);
}

QString Numbered(const QString &pattern, int number)
{
    return pattern.arg(number, 3, 10, QLatin1Char('0'));
}

QString ItemHeader(const QString &referer)
{
    return QStringLiteral("Accept-Encoding: gzip, deflate\r\nAccept-Language: zh-cn\r\nReferer: %1").arg(referer);
}

bool FetchItemPage(const QString &url, const QString &headers, QString &text)
{
    HttpRequest request(url);
    request.m_strHeaders = headers;
    return FetchText(request, text, kSystemCodePageReply);
}

bool Option(const CGleanerEngine &dlg, quint16 bit)
{
    return (dlg.Rule().m_nOptions & bit) != 0;
}

// Hands one picture over; false when the download should end.
bool Add(CGleanerEngine &dlg, QString address, const QString &name, const QString &headers, int albumIndex,
         const QString &extension = kJpg)
{
    dlg.AddPicture(address, name, headers, albumIndex, QString(), extension);
    return !DownStopped(dlg);
}

// The one album of an item, as every shop fills it.
void AddItem(CGleanerEngine &dlg, const QString &title, const QString &input)
{
    AlbumEntry item;
    item.m_strName = title;
    item.m_strUrl = input;
    item.m_nPicCount = -1;
    item.m_nKind = 0;
    dlg.AddAlbum(item);
}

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
        const QString attributes = TextBefore(tag + QLatin1Char('>'), QStringLiteral(">"));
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

// Lists description pictures as "描述_001", ...; false when the download
// should end.
bool AddDescriptionPictures(CGleanerEngine &dlg, const QString &html, const QString &headers, int albumIndex)
{
    int number = 0;
    for (const QString &address : DescriptionPictures(html))
        if (!Add(dlg, address, Numbered(kDescriptionPicture, ++number), headers, albumIndex))
            return false;
    return true;
}

// The item page the list phase kept, or the page fetched again; the
// picture header line is the item address as Referer.
bool ItemText(CGleanerEngine &dlg, int albumIndex, QString &text, QString &pictureHeader)
{
    const QString url = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    pictureHeader = QStringLiteral("Referer: ") + url;
    text = dlg.m_strParam1;
    if (!text.isEmpty())
        return true;
    return FetchItemPage(url, ItemHeader(url), text);
}

// Addresses separated by "\",\"", every one a picture (also a single one).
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

void Dump(CGleanerEngine &dlg, const QString &file, const QString &text)
{
    // The program folder comes with or without its closing slash.
    WriteUtf16TextFile(QDir(dlg.m_strAppDir).filePath(file), Utf16Bytes(text));
}

// ---- JD ---------------------------------------------------------------------

// The large picture of a JD thumbnail.
QString JdLargePicture(QString address)
{
    address.replace(QLatin1String("/n5/"), QLatin1String("/n12/"));
    address.replace(QLatin1String("/n9/"), QLatin1String("/n12/"));
    for (const char *size : {"/s75x75_jfs/", "/s50x64_jfs/", "/s54x54_jfs/"})
        address.replace(QLatin1String(size), QLatin1String("/jfs/"));
    address.replace(QLatin1String("/s54x54_g15/"), QLatin1String("/g15/"));
    address.remove(QStringLiteral("!cc_50x64.jpg"));
    // Escaped line breaks in the page and the browser's modern format
    // would reach the address and the extension.
    address.remove(QStringLiteral("\\n"));
    address.remove(QStringLiteral(".avif"));
    return address;
}

// The thumbnails of one JD page's picture strip; false when the download
// should end. With once set, an address already in the job is left out
// (variants often share pictures).
bool AddJdThumbnails(CGleanerEngine &dlg, QString page, const QString &referer, const QString &variant,
                     int albumIndex, bool once)
{
    if (!FoundAfterStart(page, QStringLiteral("class=\"spec-items")))
        return true;
    CutThrough(page, QStringLiteral("class=\"spec-items"), true);
    KeepBefore(page, QStringLiteral("</ul>"));
    const QString headers = QStringLiteral("Referer: ") + referer;
    int j = 0;
    for (const QString &piece : PiecesAfter(page, QStringLiteral("src="))) {
        ++j;
        const qsizetype blank = piece.indexOf(QLatin1Char(' '));
        QString address = blank >= 0 ? piece.left(blank) : piece;
        if (!address.contains(QLatin1String("http")) && address.contains(QLatin1Char('.')))
            address.prepend(QLatin1String("http:"));
        address.remove(QLatin1Char('"'));
        address.remove(QLatin1Char('\''));
        address = JdLargePicture(address);
        if (once && dlg.m_job.m_arrUrls.contains(address))
            continue;
        const QString name = variant.isEmpty() ? Numbered(kMainPicture, j)
                                               : QStringLiteral("%1_%2").arg(variant, Numbered(kMainPicture, j));
        if (!Add(dlg, address, name, headers, albumIndex))
            return false;
    }
    return true;
}

// The main pictures of every variant (colour, size) of a JD item; false
// when the download should end.
bool AddJdVariants(CGleanerEngine &dlg, const QStringList &variants, const QString &whole, int albumIndex)
{
    const QString itemUrl = dlg.m_pAlbums->At(albumIndex).m_strUrl;
    bool ownMet = false;
    for (QString piece : variants) {
        if (DownStopped(dlg))
            return false;
        const QString sku = Take(piece, "data-sku=\"", "\"");
        const QString name = Take(piece, "data-value=\"", "\"");
        // An empty number would match every address.
        if (!sku.isEmpty() && itemUrl.contains(sku)) {
            ownMet = true;
            if (!AddJdThumbnails(dlg, whole, itemUrl, name, albumIndex, true))
                return false;
            continue;
        }
        const QString pageUrl =
            sku.contains(QLatin1String("http")) ? sku : HttpsRoot(hosts::kJdItem) + QLatin1Char('/') + sku + ".html";
        QString page;
        if (pageUrl.size() < 15 || !FetchItemPage(pageUrl, ItemHeader(itemUrl), page))
            continue;
        SleepMs(kJdVariantPauseMs);
        if (!AddJdThumbnails(dlg, page, pageUrl, name, albumIndex, true))
            return false;
    }
    if (!ownMet)
        return AddJdThumbnails(dlg, whole, itemUrl, QString(), albumIndex, true);
    return true;
}

// ---- ZOL ----------------------------------------------------------------------

void ZolSectionName(QString piece, QString &section)
{
    if (!FoundAfterStart(piece, QStringLiteral("section-header")))
        return;
    QString name = ExtractBetween(piece, QStringLiteral("section-header"), QStringLiteral("<em>"), EB_CONSUME);
    const qsizetype close = name.lastIndexOf(QLatin1Char('>'));
    if (close >= 0)
        name.remove(0, close + 1);
    section = name;
}

} // namespace

// ---- The list-fetch cases ------------------------------------------------------

void FetchZolProductList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    KeepBeforeEach(input, {"#"});
    dlg.m_nSubType = 1;
    ListZolProduct(dlg, input);
    autoDownload = dlg.m_pAlbums->Count() == 1;
}

void FetchShopAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    KeepBeforeEach(input, {"#"});
    if (FoundAfterStart(input, HostName(hosts::kAliExpressDomain))) {
        ListAliExpressItem(dlg, input);
    } else if (FoundAfterStart(input, HostName(hosts::kAlibabaDomain))) {
        ListAlibabaItem(dlg, input);
        dlg.m_nSubType = 3;
    } else if (FoundAfterStart(input, HostName(hosts::k1688Domain) + QLatin1Char('/'))) {
        if (!input.contains(QLatin1String(".com/offer"))) {
            if (input.contains(QLatin1String("/page/"))) {
                if (!input.contains(QLatin1Char('?')))
                    input += QLatin1Char('?');
                input.replace(QLatin1String("pageNum="), QLatin1String("Kro1="));
                input.replace(QLatin1String("showType="), QLatin1String("Kro2="));
            } else {
                KeepBeforeEach(input, {"com"});
                input += QLatin1String("com/page/offerlist.htm?");
            }
        }
        List1688Item(dlg, input);
        dlg.m_nSubType = 2;
        if (dlg.m_pAlbums->Count() == 0)
            dlg.Host().MessageBox(k1688NothingMessage);
    } else if (FoundAfterStart(input, QStringLiteral("search")) || FoundAfterStart(input, QStringLiteral("item."))
               || FoundAfterStart(input, QStringLiteral("/category-"))
               || FoundAfterStart(input, QStringLiteral("tbskip."))) {
        if (!input.contains(QLatin1Char('?')))
            input += QLatin1Char('?');
        input.replace(QLatin1String("pageNum="), QLatin1String("Kro1="));
        input.replace(QLatin1String("viewType="), QLatin1String("Kro2="));
        ListTaobaoItem(dlg, input);
    } else {
        KeepBeforeEach(input, {"com"});
        input += QLatin1String("com/?search=y");
        ListTaobaoItem(dlg, input);
    }
    autoDownload = dlg.m_pAlbums->Count() == 1;
}

void FetchJdAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    if (FoundAfterStart(input, HostName(hosts::kZolProduct))) {
        FetchZolProductList(dlg, input, autoDownload);
        return;
    }
    KeepBeforeEach(input, {"#"});
    dlg.m_nSubType = 0;
    if (!input.contains(HostName(hosts::kJdItem))) {
        dlg.Host().MessageBox(kJdNotItemMessage);
        return;
    }
    ListJdItem(dlg, input);
    autoDownload = dlg.m_pAlbums->Count() == 1;
}

// ---- Album lists ------------------------------------------------------------

void ListTaobaoItem(CGleanerEngine &dlg, const QString &input)
{
    if (!RequireBrowser(dlg))
        return;
    QStringList names = {kTaobaoDetailApi};
    const bool wantDescription = !Option(dlg, OPT_MAIN_PICS_ONLY);
    if (wantDescription)
        names.append(kTaobaoDescApi);
    const QMap<QString, QString> replies = dlg.Host().CaptureApiReplies(input, names);
    dlg.m_strParam1 = replies.value(kTaobaoDetailApi);
    // Cleared otherwise, so that no earlier item's description is read.
    dlg.m_strParam2 = wantDescription ? replies.value(kTaobaoDescApi) : QString();

    QString detail = dlg.m_strParam1;
    const QString shop = Take(detail, "\"shopName\":\"", "\"");
    const QString title = Take(detail, "\"title\":\"", "\"");
    dlg.m_strSaveSubDir2 = CleanedName(shop);
    if (!title.isEmpty() && !shop.isEmpty() && (!wantDescription || !dlg.m_strParam2.isEmpty())) {
        dlg.m_strSaveSubDir = QStringLiteral("淘宝");
        AddItem(dlg, title, input);
    } else {
        dlg.Host().MessageBox(LoginMessage(QStringLiteral("淘宝")));
    }
}

void List1688Item(CGleanerEngine &dlg, const QString &input)
{
    dlg.m_strParam1.clear();
    if (input.indexOf(QLatin1String(".com/offer")) <= 0)
        return;
    QString text;
    if (!FetchItemPage(input, ItemHeader(input), text))
        return;
    QString company = ExtractBetween(text, QStringLiteral("_compname\">"), QStringLiteral("</"));
    CutThrough(company, QStringLiteral("\">"), true);
    if (company.isEmpty()) {
        company = ExtractBetween(text, QStringLiteral("chinaname hidden\""), QStringLiteral("</"));
        CutThrough(company, QStringLiteral("\">"), true);
    }
    if (company.isEmpty()) {
        dlg.Host().MessageBox(FoundAfterStart(text, k1688LoginPage) ? LoginMessage(QStringLiteral("1688"))
                                                                    : UnreadableMessage(QStringLiteral("1688")));
        return;
    }
    dlg.m_strSaveSubDir = CleanedName(company);
    QString rest = text;
    CutThrough(rest, QStringLiteral("class=\"box-img"), true);
    QString title = Take(rest, "title=\"", "\"");
    title.remove(QStringLiteral("点击查看大图："));
    AddItem(dlg, title, input);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = text;
}

void ListAlibabaItem(CGleanerEngine &dlg, const QString &input)
{
    dlg.m_strParam1.clear();
    if (input.indexOf(QLatin1String("product-detail")) <= 0)
        return;
    QString text;
    if (!FetchItemPage(input, ItemHeader(input), text))
        return;
    QString rest = text;
    const QString title = Take(rest, "ma-title-text\" title=\"", "\">");
    CutThrough(rest, QStringLiteral("company-name\">"), true);
    QString company = Value(rest, "text\">", "</");
    if (company.isEmpty())
        company = Value(rest, "company-name\">", "</");
    if (company.isEmpty()) {
        dlg.Host().MessageBox(UnreadableMessage(QStringLiteral("阿里巴巴国际站")));
        return;
    }
    dlg.m_strSaveSubDir = CleanedName(company);
    AddItem(dlg, title, input);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = text;
}

void ListAliExpressItem(CGleanerEngine &dlg, const QString &input)
{
    dlg.m_strParam1.clear();
    QString text;
    if (!FetchItemPage(input, ItemHeader(input), text))
        return;
    QString title = Value(text, " itemprop=\"name\">", "</");
    QString store;
    if (title.isEmpty()) {
        // The page that carries its data in a script.
        dlg.m_nSubType = 5;
        title = Value(text, "\"subject\":\"", "\"");
        store = Value(text, "\"storeName\":\"", "\"");
    } else {
        dlg.m_nSubType = 4;
        QString rest = text;
        CutThrough(rest, QStringLiteral("class=\"shop-name\">"), true);
        store = Value(rest, "\">", "</");
    }
    // Without a title this is no item page (a store or search page, a
    // login page): no album rather than a nameless one.
    if (title.isEmpty()) {
        dlg.Host().MessageBox(UnreadableMessage(QStringLiteral("AliExpress")));
        return;
    }
    if (store.isEmpty())
        store = QStringLiteral("AliExpress");
    dlg.m_strSaveSubDir = CleanedName(store);
    AddItem(dlg, title, input);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = text;
}

void ListJdItem(CGleanerEngine &dlg, const QString &input)
{
    if (!RequireBrowser(dlg))
        return;
    QString page = dlg.Host().CaptureBrowserPage(input, QStringLiteral(">商品介绍"), QStringLiteral("商品介绍加载中..."), 0);
    dlg.m_strParam1 = page;
    Dump(dlg, QStringLiteral("log2.err"), page);

    QString title = Value(page, "sku-name\">", "</d");
    if (title.isEmpty())
        title = Value(page, "sku-name>", "</d");
    KeepBefore(title, QStringLiteral("</DIV"));
    // Leading tags (a badge picture) before the name.
    for (qsizetype at = CutThrough(title, QStringLiteral(">"), true); at > 0;)
        at = CutThrough(title, QStringLiteral(">"), true);
    if (title.isEmpty() && FoundAfterStart(page, QStringLiteral("item ellipsis"))) {
        title = Value(page, "item ellipsis", "\">");
        CutThrough(title, QStringLiteral("title=\""), true);
    }
    CutThrough(page, QStringLiteral("id=\"product-intro"), true);
    if (title.isEmpty())
        title = Value(page, "<h1>", "</");
    if (!title.isEmpty() && !FoundAfterStart(page, QStringLiteral("登录查看更多图片"))) {
        dlg.m_strSaveSubDir = QStringLiteral("京东");
        AddItem(dlg, title, input);
    } else {
        dlg.Host().MessageBox(LoginMessage(QStringLiteral("京东")));
    }
}

void ListZolProduct(CGleanerEngine &dlg, const QString &input)
{
    QString text;
    if (!FetchItemPage(input, kGzipHeader, text))
        return;
    const QString title = CleanedName(Value(text, "page-title\">", "<"));
    if (title.isEmpty()) {
        dlg.Host().MessageBox(UnreadableMessage(QStringLiteral("中关村在线")));
        return;
    }
    dlg.m_strSaveSubDir = QStringLiteral("Zol");
    AddItem(dlg, title, input);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = text;
}

// ---- Photo listing ------------------------------------------------------------

void ListTaobaoPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text = dlg.m_strParam1;
    if (text.isEmpty())
        return;
    if (!Option(dlg, OPT_DESC_PICS_ONLY) && text.contains(QLatin1String("\"headImage"))) {
        CutThrough(text, QStringLiteral("\"headImage"), true);
        CutThrough(text, QStringLiteral("["), true);
        KeepBefore(text, QStringLiteral("]"));
        int k = 0;
        for (const QString &address : QuotedList(text))
            if (!Add(dlg, address, Numbered(kMainPicture, ++k), QString(), albumIndex, QString()))
                return;
    }
    if (!Option(dlg, OPT_MAIN_PICS_ONLY))
        AddDescriptionPictures(dlg, dlg.m_strParam2, QString(), albumIndex);
}

void List1688Photos(CGleanerEngine &dlg, int albumIndex)
{
    QString text, header;
    if (!ItemText(dlg, albumIndex, text, header))
        return;
    if (!FoundAfterStart(text, QStringLiteral("data-tfs-url=\""))) {
        Dump(dlg, QStringLiteral("log.err"), text);
        dlg.Host().MessageBox(k1688DumpMessage);
        return;
    }
    QString descriptionUrl = Value(text, "data-tfs-url=\"", "\"");
    if (!descriptionUrl.isEmpty() && !descriptionUrl.contains(QLatin1String("http")))
        descriptionUrl.prepend(QLatin1String("https:"));
    if (!Option(dlg, OPT_DESC_PICS_ONLY)) {
        QString marker = QStringLiteral("\"original\":\"");
        if (CountOccurrences(text, marker) == 0)
            marker = QStringLiteral("image:url(");
        int i = 0;
        for (const QString &piece : PiecesAfter(text, marker)) {
            ++i;
            QString address = TextBefore(piece, QStringLiteral("\""));
            if (address.size() < 7)
                continue;
            if (!address.contains(QLatin1String("http")))
                address.prepend(QLatin1String("http:"));
            if (!Add(dlg, address, Numbered(kMainPicture, i), header, albumIndex))
                return;
        }
    }
    // The description is a script of its own that carries the HTML.
    QString description;
    if (!Option(dlg, OPT_MAIN_PICS_ONLY) && !descriptionUrl.isEmpty()
        && FetchItemPage(descriptionUrl, ItemHeader(dlg.m_pAlbums->At(albumIndex).m_strUrl), description))
        AddDescriptionPictures(dlg, description, header, albumIndex);
}

void ListAlibabaPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text, header;
    if (!ItemText(dlg, albumIndex, text, header) || Option(dlg, OPT_DESC_PICS_ONLY))
        return;
    int i = 0;
    for (QString piece : PiecesAfter(text, QStringLiteral("class=\"thumb\""))) {
        ++i;
        QString address = Take(piece, "src=\"", "\"");
        // The thumbnail suffix gives way to the plain extension.
        if (KeepBefore(address, QStringLiteral("jpg_")) > 10)
            address += QLatin1String("jpg");
        if (!address.contains(QLatin1String("http")))
            address.prepend(QLatin1String("http:"));
        if (!Add(dlg, address, Numbered(kMainPicture, i), header, albumIndex))
            return;
    }
}

void ListAliExpressPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text, header;
    if (!ItemText(dlg, albumIndex, text, header) || Option(dlg, OPT_DESC_PICS_ONLY))
        return;
    // Without the list the rest of the page would be read as addresses.
    if (CutThrough(text, QStringLiteral("imageBigViewURL"), true) < 0)
        return;
    KeepBefore(text, QStringLiteral("]"));
    int i = 0;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("\"h"))) {
        ++i;
        if (!Add(dlg, QLatin1Char('h') + TextBefore(piece + QLatin1Char('"'), QStringLiteral("\"")),
                 Numbered(kMainPicture, i), header, albumIndex))
            return;
    }
}

void ListAliExpressPhotosJson(CGleanerEngine &dlg, int albumIndex)
{
    QString text, header;
    if (!ItemText(dlg, albumIndex, text, header) || Option(dlg, OPT_DESC_PICS_ONLY))
        return;
    if (CutThrough(text, QStringLiteral("imagePathList\":[\""), true) < 0)
        return;
    KeepBefore(text, QStringLiteral("\"]"));
    int k = 0;
    for (const QString &address : QuotedList(text))
        if (!Add(dlg, address, Numbered(kMainPicture, k++), header, albumIndex))
            return;
}

void ListJdPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text = dlg.m_strParam1;
    if (FoundAfterStart(text, QStringLiteral("=summary-stock"))) {
        // The older engine's page source leaves attributes unquoted.
        text.replace(QLatin1String("=summary-stock"), QLatin1String("=\"summary-stock"));
        text.replace(QLatin1String("class=item"), QLatin1String("class=\"item"));
        text.replace(QLatin1String("class=spec-items"), QLatin1String("class=\"spec-items"));
        text.replace(QLatin1String("</UL>"), QLatin1String("</ul>"));
    }
    const QString whole = text;
    QString area = text;
    CutThrough(area, QStringLiteral("=\"summary-stock"), true);
    KeepBefore(area, QStringLiteral("class=\"btn-append"));
    if (!Option(dlg, OPT_DESC_PICS_ONLY)) {
        const QStringList variants = PiecesAfter(area, QStringLiteral("class=\"item"));
        const bool done = !variants.isEmpty() && dlg.m_ini.m_nJdPicMode == 1
                              ? AddJdVariants(dlg, variants, whole, albumIndex)
                              : AddJdThumbnails(dlg, whole, dlg.m_pAlbums->At(albumIndex).m_strUrl, QString(),
                                                albumIndex, false);
        if (!done)
            return;
    }
    if (Option(dlg, OPT_MAIN_PICS_ONLY))
        return;
    // The description the page showed once "商品介绍" had loaded.
    QString description = whole;
    if (CutThrough(description, QStringLiteral("id=\"J-detail-content\""), true) < 0)
        return;
    AddDescriptionPictures(dlg, description, QStringLiteral("Referer: ") + dlg.m_pAlbums->At(albumIndex).m_strUrl,
                           albumIndex);
}

void ListZolProductPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text = dlg.m_strParam1;
    if (!FoundAfterStart(text, QStringLiteral("class=\"content"))) {
        Dump(dlg, QStringLiteral("log.err"), text);
        dlg.Host().MessageBox(kZolDumpMessage);
        return;
    }
    CutThrough(text, QStringLiteral("class=\"content"), true);
    CutThrough(text, QStringLiteral("class=\"section"), true);
    KeepBefore(text, QStringLiteral("Detail/RelativePro"));
    QString section = QStringLiteral("图片");
    for (QString piece : PiecesAfter(text, QStringLiteral("<li>"))) {
        QString address = Take(piece, "src=\"", "\"");
        if (address.size() >= 7) {
            address.replace(QLatin1String("_120x90/"), QLatin1String("/"));
            if (!Add(dlg, address, section, QString(), albumIndex))
                return;
        }
        ZolSectionName(piece, section);
    }
}
