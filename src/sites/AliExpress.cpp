#include "AliExpress.h"

#include "GleanerEngine.h"
#include "ShopItems.h"
#include "SiteKit.h"
#include "StringCtrl.h"

void ListAliExpressItem(CGleanerEngine &dlg, const QString &input)
{
    dlg.m_strParam1.clear();
    QString text;
    if (!shop::FetchItemPage(input, shop::ItemHeader(input), text))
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
        dlg.Host().MessageBox(shop::UnreadableMessage(QStringLiteral("AliExpress")));
        return;
    }
    if (store.isEmpty())
        store = QStringLiteral("AliExpress");
    dlg.m_strSaveSubDir = CleanedName(store);
    shop::AddItem(dlg, title, input);
    if (!ListStopped(dlg))
        dlg.m_strParam1 = text;
}

void ListAliExpressPhotos(CGleanerEngine &dlg, int albumIndex)
{
    QString text, header;
    if (!shop::ItemText(dlg, albumIndex, text, header) || shop::Option(dlg, OPT_DESC_PICS_ONLY))
        return;
    // Without the list the rest of the page would be read as addresses.
    if (CutThrough(text, QStringLiteral("imageBigViewURL"), true) < 0)
        return;
    KeepBefore(text, QStringLiteral("]"));
    int i = 0;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("\"h"))) {
        ++i;
        if (!shop::Add(dlg, QLatin1Char('h') + TextBefore(piece + QLatin1Char('"'), QStringLiteral("\"")),
                       shop::Numbered(shop::kMainPicture, i), header, albumIndex))
            return;
    }
}

void ListAliExpressPhotosJson(CGleanerEngine &dlg, int albumIndex)
{
    QString text, header;
    if (!shop::ItemText(dlg, albumIndex, text, header) || shop::Option(dlg, OPT_DESC_PICS_ONLY))
        return;
    if (CutThrough(text, QStringLiteral("imagePathList\":[\""), true) < 0)
        return;
    KeepBefore(text, QStringLiteral("\"]"));
    int k = 0;
    for (const QString &address : shop::QuotedList(text))
        if (!shop::Add(dlg, address, shop::Numbered(shop::kMainPicture, k++), header, albumIndex))
            return;
}
