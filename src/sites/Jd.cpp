// JD renders its items with scripts, so the list phase reads the item page
// through the hidden browser and keeps it for the photo listing.
#include "Jd.h"

#include "Ini.h"
#include "InputText.h"
#include "MenuCommands.h"
#include "Records.h"
#include "Settings.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "Translation.h"
#include "ZolProducts.h"

namespace {

// Pause after each variant page that AddJdVariants fetches, 2000 ms, before reading its strip.
constexpr int kJdVariantPauseMs = 2000;

// Shown by FetchJdAlbumList when the input is not on the JD item host; only marked here and
// translated where it is used.
const char *const kJdNotItemMessage = QT_TRANSLATE_NOOP(
    "Jd", "请输入京东商品详情页的网址，例如 https://item.jd.com/商品编号.html ，然后再点获取相册");

// The large picture of a JD thumbnail.
QString JdLargePicture(QString address)
{
    // Thumbnail size folders /n5/ and /n9/ both become /n12/, so an address holding
    // /n5/jfs/t1/a.jpg turns into /n12/jfs/t1/a.jpg; the sized jfs and g15 folders lose their size
    // prefix in the same way.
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
bool AddJdThumbnails(SiteContext &site, QString page, const QString &referer, const QString &variant,
                     int albumIndex, bool once)
{
    // A page without a picture strip adds nothing but still returns true, so the caller goes on
    // with the next variant or the description.
    if (!FoundAfterStart(page, QStringLiteral("class=\"spec-items")))
        return true;
    // Only the strip's list, up to its closing tag, is searched, so pictures elsewhere on the page
    // are not taken.
    CutThrough(page, QStringLiteral("class=\"spec-items"), true);
    KeepBefore(page, QStringLiteral("</ul>"));
    const QString headers = QStringLiteral("Referer: ") + referer;
    // j counts every src piece, including those skipped below, so a picture's number is its place
    // in the strip; if the second thumbnail is already in the job, the third is still named with
    // 3.
    int j = 0;
    for (const QString &piece : PiecesAfter(page, QStringLiteral("src="))) {
        ++j;
        // The address runs up to the first space; the quotes around it are stripped afterwards.
        const qsizetype blank = piece.indexOf(QLatin1Char(' '));
        QString address = blank >= 0 ? piece.left(blank) : piece;
        // An address without a scheme, such as //img.example/a.jpg, gets http: in front; a piece
        // without any dot is left as it is.
        if (!address.contains(QLatin1String("http")) && address.contains(QLatin1Char('.')))
            address.prepend(QLatin1String("http:"));
        address.remove(QLatin1Char('"'));
        address.remove(QLatin1Char('\''));
        address = JdLargePicture(address);
        if (once && site.HasPicture(address))
            continue;
        // Without a variant the name is the numbered main picture; with one it is variant_
        // followed by that numbered name.
        const QString name =
            variant.isEmpty() ? shop::Numbered(shop::kMainPicture, j)
                              : QStringLiteral("%1_%2").arg(variant, shop::Numbered(shop::kMainPicture, j));
        // A refused picture ends the whole download, and the false is passed up through every
        // caller.
        if (!site.AddPicture(address, name, headers, albumIndex))
            return false;
    }
    return true;
}

// The main pictures of every variant (colour, size) of a JD item; false
// when the download should end.
bool AddJdVariants(SiteContext &site, const QStringList &variants, const QString &whole, int albumIndex)
{
    // The album address serves twice: finding the item's own variant and acting as the Referer for
    // its strip.
    const QString itemUrl = site.Album(albumIndex).m_strUrl;
    // Records whether the item's own number was among the variants; if not, its own strip is added
    // after the loop, without a variant name.
    bool ownMet = false;
    for (QString piece : variants) {
        if (site.DownStopped())
            return false;
        const QString sku = Take(piece, "data-sku=\"", "\"");
        const QString name = Take(piece, "data-value=\"", "\"");
        // An empty number would match every address.
        if (!sku.isEmpty() && itemUrl.contains(sku)) {
            ownMet = true;
            // The item's own variant is read from the page that is already captured instead of
            // being fetched again.
            if (!AddJdThumbnails(site, whole, itemUrl, name, albumIndex, true))
                return false;
            continue;
        }
        const QString pageUrl = sku.contains(QLatin1String("http"))
                                    ? sku
                                    : HttpsRoot(hosts::kJdItem) + QLatin1Char('/') + sku + ".html";
        QString page;
        // Addresses shorter than 15 characters and failed fetches skip only that variant.
        if (pageUrl.size() < 15 || !shop::FetchItemPage(pageUrl, itemUrl, page))
            continue;
        SleepMs(kJdVariantPauseMs);
        if (!AddJdThumbnails(site, page, pageUrl, name, albumIndex, true))
            return false;
    }
    if (!ownMet)
        return AddJdThumbnails(site, whole, itemUrl, QString(), albumIndex, true);
    return true;
}

void ListJdItem(SiteContext &site, const QString &input)
{
    if (!RequireBrowser(site))
        return;
    // The captured page is stored in the family state, so ListJdPhotos works from it later without
    // loading it again; the list phase must therefore run first.
    QString page =
        site.CaptureBrowserPage(input, QStringLiteral(">商品介绍"), QStringLiteral("商品介绍加载中..."), 0);
    site.Family<shop::ItemState>().m_strPage = page;
    shop::Dump(site, QStringLiteral("log2.err"), page);

    // The quoted form is tried first and the unquoted class form second.
    QString title = Value(page, "sku-name\">", "</d");
    if (title.isEmpty())
        title = Value(page, "sku-name>", "</d");
    KeepBefore(title, QStringLiteral("</DIV"));
    // Leading tags (a badge picture) before the name.
    for (qsizetype at = CutThrough(title, QStringLiteral(">"), true); at > 0;)
        at = CutThrough(title, QStringLiteral(">"), true);
    // Last fallbacks: the title attribute of the item ellipsis element, then the first h1 after
    // the product intro.
    if (title.isEmpty() && FoundAfterStart(page, QStringLiteral("item ellipsis"))) {
        title = Value(page, "item ellipsis", "\">");
        CutThrough(title, QStringLiteral("title=\""), true);
    }
    CutThrough(page, QStringLiteral("id=\"product-intro"), true);
    if (title.isEmpty())
        title = Value(page, "<h1>", "</");
    // A title is required, and the text asking the user to log in to see more pictures must be
    // absent after the intro; otherwise only the login hint is shown.
    if (!title.isEmpty() && !FoundAfterStart(page, QStringLiteral("登录查看更多图片"))) {
        site.SetOwnerFolder(QStringLiteral("京东"));
        shop::AddItem(site, title, input);
    } else {
        site.Tell(shop::LoginMessage(Translate("Jd", "京东")));
    }
}

void FetchJdAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    // ZOL product addresses belong to this family but are listed by the ZOL code.
    if (FoundAfterStart(input, HostName(hosts::kZolProduct))) {
        FetchZolProductList(site, input, autoDownload);
        return;
    }
    // Anything from # onward is dropped.
    KeepBeforeEach(input, {"#"});
    site.SetSubType(JD_ITEM);
    if (!input.contains(HostName(hosts::kJdItem))) {
        site.Tell(Translate("Jd", kJdNotItemMessage));
        return;
    }
    ListJdItem(site, input);
    // Downloading starts by itself only when exactly one album, the item, was listed.
    autoDownload = site.AlbumCount() == 1;
}

void ListJdPhotos(SiteContext &site, int albumIndex)
{
    QString text = site.Family<shop::ItemState>().m_strPage;
    // Quotes are added so the quoted markers used below also match this page source.
    if (FoundAfterStart(text, QStringLiteral("=summary-stock"))) {
        // The older engine's page source leaves attributes unquoted.
        text.replace(QLatin1String("=summary-stock"), QLatin1String("=\"summary-stock"));
        text.replace(QLatin1String("class=item"), QLatin1String("class=\"item"));
        text.replace(QLatin1String("class=spec-items"), QLatin1String("class=\"spec-items"));
        text.replace(QLatin1String("</UL>"), QLatin1String("</ul>"));
    }
    // whole keeps the full page for the strips and the description; area is only the
    // stock-to-append-button part that holds the variant items.
    const QString whole = text;
    QString area = text;
    CutThrough(area, QStringLiteral("=\"summary-stock"), true);
    KeepBefore(area, QStringLiteral("class=\"btn-append"));
    if (!shop::Option(site, OPT_DESC_PICS_ONLY)) {
        const QStringList variants = PiecesAfter(area, QStringLiteral("class=\"item"));
        // Variant pages are read only in picture mode 1 and only when variants exist; otherwise
        // the single strip is read with once off, so repeated addresses in it are all kept.
        const bool done =
            !variants.isEmpty() && site.Switches().m_nJdPicMode == 1
                ? AddJdVariants(site, variants, whole, albumIndex)
                : AddJdThumbnails(site, whole, site.Album(albumIndex).m_strUrl, QString(), albumIndex, false);
        if (!done)
            return;
    }
    if (shop::Option(site, OPT_MAIN_PICS_ONLY))
        return;
    // The description the page showed once "商品介绍" had loaded.
    QString description = whole;
    // Without the description container no description pictures are added.
    if (CutThrough(description, QStringLiteral("id=\"J-detail-content\""), true) < 0)
        return;
    shop::AddDescriptionPictures(site, description,
                                 QStringLiteral("Referer: ") + site.Album(albumIndex).m_strUrl, albumIndex);
}

} // namespace

// ZOL_PRODUCT albums use the ZOL photo lister and every other sub-type uses the JD one; logging in
// goes through the browser window.
const SiteFamily kJd{
    .m_site = Site::Jd,
    .m_pName = "京东/中关村产品",
    .m_domains = {"jd.com", "zol.com.cn", "jd.hk"},
    .m_fnListCase = FetchJdAlbumList,
    .m_photoRows = {{ZOL_PRODUCT, {ListZolProductPhotos}}, {SUB_ANY, {ListJdPhotos}}},
    .m_logins = {{CMD_LOGIN_JD, 7, QT_TRANSLATE_NOOP("LoginMenu", "京东(jd.com)"), LoginWindow::Browser,
                  "https://www.jd.com/", true}},
    .m_ownOptions = {CMD_OPT_MAIN_PICS_ONLY, CMD_OPT_DESC_PICS_ONLY},
    .m_pSourceFile = __FILE__,
};
