// The list phase keeps the product page in m_strParam1 for the photo
// listing.
#include "ZolProducts.h"

#include "GleanerEngine.h"
#include "ListDispatch.h"
#include "ShopItems.h"
#include "SiteKit.h"
#include "StringCtrl.h"

namespace {

const QString kZolDumpMessage =
    QStringLiteral("获取信息出错(3),请将程序目录下的log.err文件发给作者,以便修改");

void ZolSectionName(QString piece, QString &section)
{
    if (!FoundAfterStart(piece, QStringLiteral("section-header")))
        return;
    QString name =
        ExtractBetween(piece, QStringLiteral("section-header"), QStringLiteral("<em>"), EB_CONSUME);
    const qsizetype close = name.lastIndexOf(QLatin1Char('>'));
    if (close >= 0)
        name.remove(0, close + 1);
    section = name;
}

void ListZolProduct(CGleanerEngine &dlg, const QString &input)
{
    QString text;
    if (!shop::FetchItemPage(input, kGzipHeader, text))
        return;
    const QString title = CleanedName(Value(text, "page-title\">", "<"));
    if (title.isEmpty()) {
        dlg.Host().MessageBox(shop::UnreadableMessage(QStringLiteral("中关村在线")));
        return;
    }
    dlg.m_strSaveSubDir = QStringLiteral("Zol");
    shop::AddItem(dlg, title, input);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = text;
}

} // namespace

void FetchZolProductList(CGleanerEngine &dlg, QString &input, bool &autoDownload)
{
    KeepBeforeEach(input, {"#"});
    dlg.m_nSubType = 1;
    ListZolProduct(dlg, input);
    autoDownload = dlg.m_pAlbums->Count() == 1;
}

void ListZolProductPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text = dlg.m_strParam1;
    if (!FoundAfterStart(text, QStringLiteral("class=\"content"))) {
        shop::Dump(dlg, QStringLiteral("log.err"), text);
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
            if (!shop::Add(dlg, address, section, QString(), albumIndex))
                return;
        }
        ZolSectionName(piece, section);
    }
}
