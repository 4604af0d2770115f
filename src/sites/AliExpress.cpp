/*
 * Lists an AliExpress item page as one album and reads its main pictures. ListAliExpressItem tells
 * the two page forms apart by whether the itemprop name is present, records the form as the
 * subtype, and keeps the page once the item is added; each form has its own picture reader here.
 */
#include "AliExpress.h"

#include "Settings.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteKit.h"
#include "TextToolkit.h"

void ListAliExpressItem(SiteContext &site, const QString &input)
{
    site.Family<shop::ItemState>().m_strPage.clear();
    QString text;
    if (!shop::FetchItemPage(input, input, text))
        return;
    QString title = Value(text, " itemprop=\"name\">", "</");
    QString store;
    if (title.isEmpty()) {
        // The page that carries its data in a script.
        site.SetSubType(ALIEXPRESS_DATA);
        title = Value(text, "\"subject\":\"", "\"");
        store = Value(text, "\"storeName\":\"", "\"");
    } else {
        site.SetSubType(ALIEXPRESS_PAGE);
        QString rest = text;
        CutThrough(rest, QStringLiteral("class=\"shop-name\">"), true);
        store = Value(rest, "\">", "</");
    }
    // Without a title this is no item page (a store or search page, a
    // login page): no album rather than a nameless one.
    if (title.isEmpty()) {
        site.Tell(shop::UnreadableMessage(QStringLiteral("AliExpress")));
        return;
    }
    // A page without a store name is filed under "AliExpress".
    if (store.isEmpty())
        store = QStringLiteral("AliExpress");
    site.SetOwnerFolder(CleanedName(store));
    if (shop::AddItem(site, title, input))
        site.Family<shop::ItemState>().m_strPage = text;
}

void ListAliExpressPhotos(SiteContext &site, int albumIndex)
{
    QString text, header;
    if (!shop::ItemText(site, albumIndex, text, header) || shop::Option(site, OPT_DESC_PICS_ONLY))
        return;
    // Without the list the rest of the page would be read as addresses.
    if (CutThrough(text, QStringLiteral("imageBigViewURL"), true) < 0)
        return;
    KeepBefore(text, QStringLiteral("]"));
    int i = 0;
    for (const QString &piece : PiecesAfter(text, QStringLiteral("\"h"))) {
        ++i;
        QString address = QLatin1Char('h') + Before(piece, "\"");
        if (!site.AddPicture(address, shop::Numbered(shop::kMainPicture, i), header, albumIndex))
            return;
    }
}

void ListAliExpressPhotosJson(SiteContext &site, int albumIndex)
{
    QString text, header;
    if (!shop::ItemText(site, albumIndex, text, header) || shop::Option(site, OPT_DESC_PICS_ONLY))
        return;
    if (CutThrough(text, QStringLiteral("imagePathList\":[\""), true) < 0)
        return;
    KeepBefore(text, QStringLiteral("\"]"));
    int k = 0;
    // Numbers start at 0 here, since k++ yields its old value.
    for (QString address : shop::QuotedList(text))
        if (!site.AddPicture(address, shop::Numbered(shop::kMainPicture, k++), header, albumIndex))
            return;
}
