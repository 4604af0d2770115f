/*
 * Lists a 1688 offer as one album and collects its pictures. Fetch1688Offer turns an address
 * without an offer into its shop's offer list, then List1688Item reads the offer page, names the
 * owner folder after the company and keeps the page text once the item is added. List1688Photos
 * reads the main pictures from the item's page and the description pictures from a separate script
 * address found in it.
 */
#include "1688.h"

#include "InputText.h"
#include "Records.h"
#include "Settings.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const QString k1688LoginPage = QStringLiteral("淘宝会员（仅限会员名）请在此登录");
const char *const k1688DumpMessage =
    QT_TRANSLATE_NOOP("1688", "获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改");
const char *const k1688NothingMessage = QT_TRANSLATE_NOOP(
    "1688",
    "没有获取到1688商品。请输入商品详情页的网址(网址里含有“/offer/”)，店铺首页和商品列表页不能直接下载。");

// A shop's address as its offer list, the paging keys out of the way.
void OfferListAddress(QString &input)
{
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

void List1688Item(SiteContext &site, const QString &input)
{
    // Cleared first so a failed listing leaves no page of an earlier item behind.
    site.Family<shop::ItemState>().m_strPage.clear();
    // The marker must come after the first character; the offer list address made above does not
    // contain it, so nothing is listed for a shop.
    if (input.indexOf(QLatin1String(".com/offer")) <= 0)
        return;
    QString text;
    if (!shop::FetchItemPage(input, input, text))
        return;
    QString company = Value(text, "_compname\">", "</");
    CutThrough(company, QStringLiteral("\">"), true);
    if (company.isEmpty()) {
        company = Value(text, "chinaname hidden\"", "</");
        CutThrough(company, QStringLiteral("\">"), true);
    }
    if (company.isEmpty()) {
        // Without a company the page is either the login page or one this code cannot read, and
        // the message says which.
        site.Tell(FoundAfterStart(text, k1688LoginPage) ? shop::LoginMessage(QStringLiteral("1688"))
                                                        : shop::UnreadableMessage(QStringLiteral("1688")));
        return;
    }
    site.SetOwnerFolder(CleanedName(company));
    QString rest = text;
    CutThrough(rest, QStringLiteral("class=\"box-img"), true);
    QString title = Take(rest, "title=\"", "\"");
    title.remove(QStringLiteral("点击查看大图："));
    if (shop::AddItem(site, title, input))
        site.Family<shop::ItemState>().m_strPage = text;
}

} // namespace

void Fetch1688Offer(SiteContext &site, QString &input)
{
    // input is rewritten in place, so the caller sees the offer list address.
    if (!input.contains(QLatin1String(".com/offer")))
        OfferListAddress(input);
    List1688Item(site, input);
    site.SetSubType(OFFER_1688);
    if (site.AlbumCount() == 0)
        site.Tell(Translate("1688", k1688NothingMessage));
}

void List1688Photos(SiteContext &site, int albumIndex)
{
    QString text, header;
    if (!shop::ItemText(site, albumIndex, text, header))
        return;
    if (!FoundAfterStart(text, QStringLiteral("data-tfs-url=\""))) {
        shop::Dump(site, QStringLiteral("log.err"), text);
        site.Tell(Translate("1688", k1688DumpMessage));
        return;
    }
    QString descriptionUrl = Value(text, "data-tfs-url=\"", "\"");
    if (!descriptionUrl.isEmpty() && !descriptionUrl.contains(QLatin1String("http")))
        descriptionUrl.prepend(QLatin1String("https:"));
    if (!shop::Option(site, OPT_DESC_PICS_ONLY)) {
        QString marker = QStringLiteral("\"original\":\"");
        if (CountOccurrences(text, marker) == 0)
            marker = QStringLiteral("image:url(");
        int i = 0;
        for (const QString &piece : PiecesAfter(text, marker)) {
            ++i;
            QString address = Before(piece, "\"");
            // Pieces too short to be an address are skipped but still use up a number, so numbers
            // follow the position on the page.
            if (address.size() < 7)
                continue;
            if (!address.contains(QLatin1String("http")))
                address.prepend(QLatin1String("http:"));
            // A false result from AddPicture ends the listing, description pictures included.
            if (!site.AddPicture(address, shop::Numbered(shop::kMainPicture, i), header, albumIndex))
                return;
        }
    }
    // The description is a script of its own that carries the HTML.
    QString description;
    if (!shop::Option(site, OPT_MAIN_PICS_ONLY) && !descriptionUrl.isEmpty()
        && shop::FetchItemPage(descriptionUrl, site.Album(albumIndex).m_strUrl, description))
        shop::AddDescriptionPictures(site, description, header, albumIndex);
}
