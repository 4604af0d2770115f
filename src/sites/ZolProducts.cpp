// The list phase keeps the product page for the photo listing.
#include "ZolProducts.h"

#include "InputText.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

namespace {

const char *const kZolDumpMessage =
    QT_TRANSLATE_NOOP("ZolProducts", "获取信息出错(3),请将程序目录下的log.err文件发给作者,以便修改");

void ZolSectionName(QString piece, QString &section)
{
    if (!FoundAfterStart(piece, QStringLiteral("section-header")))
        return;
    QString name = Take(piece, "section-header", "<em>");
    const qsizetype close = name.lastIndexOf(QLatin1Char('>'));
    if (close >= 0)
        name.remove(0, close + 1);
    section = name;
}

void ListZolProduct(SiteContext &site, const QString &input)
{
    QString text;
    if (!PageRequest(input).Gzip().Fetch(text, shop::kItemPageReply))
        return;
    const QString title = CleanedName(Value(text, "page-title\">", "<"));
    if (title.isEmpty()) {
        site.Tell(shop::UnreadableMessage(Translate("ZolProducts", "中关村在线")));
        return;
    }
    site.SetOwnerFolder(QStringLiteral("Zol"));
    if (shop::AddItem(site, title, input))
        site.Family<shop::ItemState>().m_strPage = text;
}

} // namespace

void FetchZolProductList(SiteContext &site, QString &input, bool &autoDownload)
{
    KeepBeforeEach(input, {"#"});
    site.SetSubType(ZOL_PRODUCT);
    ListZolProduct(site, input);
    autoDownload = site.AlbumCount() == 1;
}

void ListZolProductPhotos(SiteContext &site, int albumIndex)
{
    QString text = site.Family<shop::ItemState>().m_strPage;
    if (!FoundAfterStart(text, QStringLiteral("class=\"content"))) {
        shop::Dump(site, QStringLiteral("log.err"), text);
        site.Tell(Translate("ZolProducts", kZolDumpMessage));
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
            if (!site.AddPicture(address, section, QString(), albumIndex))
                return;
        }
        ZolSectionName(piece, section);
    }
}
