// Taobao renders its items with scripts, so the item is read from the
// interface replies the hidden browser captures while it loads the page:
// the detail reply in m_strParam1, the description reply in m_strParam2.
#include "Taobao.h"

#include "1688.h"
#include "AliExpress.h"
#include "Alibaba.h"
#include "EngineCalls.h"
#include "GleanerEngine.h"
#include "ListDispatch.h"
#include "MenuCommands.h"
#include "ShopItems.h"
#include "SiteHosts.h"
#include "SiteKit.h"
#include "StringCtrl.h"

namespace {

const QString kTaobaoDetailApi = QStringLiteral("mtop.taobao.pcdetail.data.get");
const QString kTaobaoDescApi = QStringLiteral("mtop.taobao.detail.getdesc");

// A search, item or category address keeps its query (the paging keys out
// of the way); any other address is the shop's own search page.
void TaobaoAddress(QString &input)
{
    if (FoundAfterStart(input, QStringLiteral("search")) || FoundAfterStart(input, QStringLiteral("item."))
        || FoundAfterStart(input, QStringLiteral("/category-"))
        || FoundAfterStart(input, QStringLiteral("tbskip."))) {
        if (!input.contains(QLatin1Char('?')))
            input += QLatin1Char('?');
        input.replace(QLatin1String("pageNum="), QLatin1String("Kro1="));
        input.replace(QLatin1String("viewType="), QLatin1String("Kro2="));
    } else {
        KeepBeforeEach(input, {"com"});
        input += QLatin1String("com/?search=y");
    }
}

void ListTaobaoItem(CGleanerEngine &dlg, const QString &input)
{
    if (!RequireBrowser(dlg))
        return;
    QStringList names = {kTaobaoDetailApi};
    const bool wantDescription = !shop::Option(dlg, OPT_MAIN_PICS_ONLY);
    if (wantDescription)
        names.append(kTaobaoDescApi);
    const QMap<QString, QString> replies = dlg.Host().CaptureApiReplies(input, names);
    dlg.m_strParam1 = replies.value(kTaobaoDetailApi);
    // Cleared otherwise, so that no earlier item's description is read.
    dlg.m_strParam2 = wantDescription ? replies.value(kTaobaoDescApi) : QString();

    QString detail = dlg.m_strParam1;
    const QString shopName = Take(detail, "\"shopName\":\"", "\"");
    const QString title = Take(detail, "\"title\":\"", "\"");
    dlg.m_strSaveSubDir2 = CleanedName(shopName);
    if (!title.isEmpty() && !shopName.isEmpty() && (!wantDescription || !dlg.m_strParam2.isEmpty())) {
        dlg.m_strSaveSubDir = QStringLiteral("淘宝");
        shop::AddItem(dlg, title, input);
    } else {
        dlg.Host().MessageBox(shop::LoginMessage(QStringLiteral("淘宝")));
    }
}

void ListTaobaoPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text = dlg.m_strParam1;
    if (text.isEmpty())
        return;
    if (!shop::Option(dlg, OPT_DESC_PICS_ONLY) && text.contains(QLatin1String("\"headImage"))) {
        CutThrough(text, QStringLiteral("\"headImage"), true);
        CutThrough(text, QStringLiteral("["), true);
        KeepBefore(text, QStringLiteral("]"));
        int k = 0;
        for (const QString &address : shop::QuotedList(text))
            if (!shop::Add(dlg, address, shop::Numbered(shop::kMainPicture, ++k), QString(), albumIndex,
                           QString()))
                return;
    }
    if (!shop::Option(dlg, OPT_MAIN_PICS_ONLY))
        shop::AddDescriptionPictures(dlg, dlg.m_strParam2, QString(), albumIndex);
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
        Fetch1688Offer(dlg, input);
    } else {
        TaobaoAddress(input);
        ListTaobaoItem(dlg, input);
    }
    autoDownload = dlg.m_pAlbums->Count() == 1;
}

} // namespace

const SiteFamily kTaobao{
    .m_site = Site::Taobao,
    .m_pName = "淘宝/天猫/1688/阿里巴巴/速卖通",
    .m_domains = {"taobao.com", "tmall.com/", "1688.com", "alibaba.com", "aliexpress.com"},
    .m_fnListCase = EngineCase<FetchShopAlbumList>,
    .m_photoRows = {{2, {EngineList<List1688Photos>}},
                    {3, {EngineList<ListAlibabaPhotos>}},
                    {4, {EngineList<ListAliExpressPhotos>}},
                    {5, {EngineList<ListAliExpressPhotosJson>}},
                    {SUB_ANY, {EngineList<ListTaobaoPhotos>}}},
    .m_logins = {{CMD_LOGIN_TAOBAO, 8, "淘宝（Taobao）", LoginWindow::Browser,
                  "https://login.taobao.com/member/login.jhtml", true}},
    .m_ownOptions = {CMD_OPT_MAIN_PICS_ONLY, CMD_OPT_DESC_PICS_ONLY},
    .m_pSourceFile = __FILE__,
};
