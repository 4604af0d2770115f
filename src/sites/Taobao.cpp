// Taobao renders its items with scripts, so the item is read from the
// interface replies the hidden browser captures while it loads the page.
#include "Taobao.h"

#include "1688.h"
#include "AliExpress.h"
#include "Alibaba.h"
#include "InputText.h"
#include "MenuCommands.h"
#include "Settings.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

// These names serve twice: as the replies to capture and as the keys for reading them back from
// the captured map.
const QString kTaobaoDetailApi = QStringLiteral("mtop.taobao.pcdetail.data.get");
const QString kTaobaoDescApi = QStringLiteral("mtop.taobao.detail.getdesc");

// A search, item or category address keeps its query (the paging keys out
// of the way); any other address is the shop's own search page.
void TaobaoAddress(QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("search")) || FoundAfterStart(input, QStringLiteral("item."))
        || FoundAfterStart(input, QStringLiteral("/category-"))
        || FoundAfterStart(input, QStringLiteral("tbskip."))) {
        // The '?' guarantees a query part even when the input had none.
        if (!input.contains(QLatin1Char('?')))
            input += QLatin1Char('?');
        input.replace(QLatin1String("pageNum="), QLatin1String("Kro1="));
        input.replace(QLatin1String("viewType="), QLatin1String("Kro2="));
    } else {
        KeepBeforeEach(input, {"com"});
        input += QLatin1String("com/?search=y");
    }
}

void ListTaobaoItem(SiteContext &site, const QString &input)
{
    if (!RequireBrowser(site))
        return;
    QStringList names = {kTaobaoDetailApi};
    // The description reply is requested only when main-only is off; ListTaobaoPhotos later reads
    // the same option.
    const bool wantDescription = !shop::Option(site, OPT_MAIN_PICS_ONLY);
    if (wantDescription)
        names.append(kTaobaoDescApi);
    // A single page load captures every requested reply; a reply that was not captured reads back
    // as an empty string through value().
    const QMap<QString, QString> replies = site.CaptureApiReplies(input, names);
    TaobaoState &state = site.Family<TaobaoState>();
    // The state keeps the full replies for ListTaobaoPhotos, which runs later for the album and
    // makes no fetch of its own.
    state.m_strDetail = replies.value(kTaobaoDetailApi);
    // Cleared otherwise, so that no earlier item's description is read.
    state.m_strDescription = wantDescription ? replies.value(kTaobaoDescApi) : QString();

    // This is a copy because Take consumes it, while the stored detail must stay whole; shopName
    // is taken before title because each Take moves past its match.
    QString detail = state.m_strDetail;
    const QString shopName = Take(detail, "\"shopName\":\"", "\"");
    const QString title = Take(detail, "\"title\":\"", "\"");
    // The subfolder is set even when the item then fails, in which case it is set to the cleaned
    // empty name.
    site.SetSubFolder(CleanedName(shopName));
    // Title, shop name and, when wanted, the description must all be present; otherwise no album
    // is added and the user gets the login message instead.
    if (!title.isEmpty() && !shopName.isEmpty() && (!wantDescription || !state.m_strDescription.isEmpty())) {
        site.SetOwnerFolder(QStringLiteral("淘宝"));
        shop::AddItem(site, title, input);
    } else {
        site.Tell(shop::LoginMessage(Translate("Taobao", "淘宝")));
    }
}

void ListTaobaoPhotos(SiteContext &site, int albumIndex)
{
    const TaobaoState &state = site.Family<TaobaoState>();
    QString text = state.m_strDetail;
    // An empty detail means the list fetch captured nothing, so there is nothing to list, not even
    // description pictures.
    if (text.isEmpty())
        return;
    if (!shop::Option(site, OPT_DESC_PICS_ONLY) && text.contains(QLatin1String("\"headImage"))) {
        // These cuts narrow the text to the JSON array that follows "headImage", the part between
        // its "[" and the first "]".
        CutThrough(text, QStringLiteral("\"headImage"), true);
        CutThrough(text, QStringLiteral("["), true);
        KeepBefore(text, QStringLiteral("]"));
        int k = 0;
        // k numbers the main pictures from 1; a false AddPicture ends the whole listing,
        // description pictures included.
        for (QString address : shop::QuotedList(text))
            if (!site.AddPicture(address, shop::Numbered(shop::kMainPicture, ++k), QString(), albumIndex,
                                 QString(), QString()))
                return;
    }
    if (!shop::Option(site, OPT_MAIN_PICS_ONLY))
        shop::AddDescriptionPictures(site, state.m_strDescription, QString(), albumIndex);
}

void FetchShopAlbumList(SiteContext &site, QString &input, bool &autoDownload)
{
    // The fragment is dropped before any domain test or address rewrite.
    KeepBeforeEach(input, {"#"});
    // Domains are tested in a fixed order, and anything that matches none of them is treated as a
    // Taobao or Tmall address.
    if (FoundAfterStart(input, HostName(hosts::kAliExpressDomain))) {
        ListAliExpressItem(site, input);
    } else if (FoundAfterStart(input, HostName(hosts::kAlibabaDomain))) {
        ListAlibabaItem(site, input);
        // This sub-type makes m_photoRows select ListAlibabaPhotos for this list.
        site.SetSubType(ALIBABA_ITEM);
    } else if (FoundAfterStart(input, HostName(hosts::k1688Domain) + QLatin1Char('/'))) {
        Fetch1688Offer(site, input);
    } else {
        TaobaoAddress(input);
        ListTaobaoItem(site, input);
    }
    // Downloading starts by itself only when exactly one album, the item, was added.
    autoDownload = site.AlbumCount() == 1;
}

} // namespace

// m_photoRows chooses the photo lister from the list's sub-type; the SUB_ANY row catches every
// other sub-type with ListTaobaoPhotos.
const SiteFamily kTaobao{
    .m_site = Site::Taobao,
    .m_pName = "淘宝/天猫/1688/阿里巴巴/速卖通",
    .m_domains = {"taobao.com", "tmall.com/", "1688.com", "alibaba.com", "aliexpress.com"},
    .m_fnListCase = FetchShopAlbumList,
    .m_photoRows = {{OFFER_1688, {List1688Photos}},
                    {ALIBABA_ITEM, {ListAlibabaPhotos}},
                    {ALIEXPRESS_PAGE, {ListAliExpressPhotos}},
                    {ALIEXPRESS_DATA, {ListAliExpressPhotosJson}},
                    {SUB_ANY, {ListTaobaoPhotos}}},
    .m_logins = {{CMD_LOGIN_TAOBAO, 8, QT_TRANSLATE_NOOP("LoginMenu", "淘宝（Taobao）"), LoginWindow::Browser,
                  "https://login.taobao.com/member/login.jhtml", true}},
    .m_ownOptions = {CMD_OPT_MAIN_PICS_ONLY, CMD_OPT_DESC_PICS_ONLY},
    .m_pSourceFile = __FILE__,
};
