/*
 * Lists an Alibaba product-detail page as one album under its company's folder and keeps the page
 * text, from which ListAlibabaPhotos reads the main pictures out of the thumbnails.
 */
#include "Alibaba.h"

#include "Settings.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteKit.h"
#include "TextToolkit.h"
#include "Translation.h"

void ListAlibabaItem(SiteContext &site, const QString &input)
{
    site.Family<shop::ItemState>().m_strPage.clear();
    // Only an address with "product-detail" after its first character is read.
    if (input.indexOf(QLatin1String("product-detail")) <= 0)
        return;
    QString text;
    if (!shop::FetchItemPage(input, input, text))
        return;
    QString rest = text;
    const QString title = Take(rest, "ma-title-text\" title=\"", "\">");
    CutThrough(rest, QStringLiteral("company-name\">"), true);
    QString company = Value(rest, "text\">", "</");
    if (company.isEmpty())
        company = Value(rest, "company-name\">", "</");
    if (company.isEmpty()) {
        site.Tell(shop::UnreadableMessage(Translate("Alibaba", "阿里巴巴国际站")));
        return;
    }
    site.SetOwnerFolder(CleanedName(company));
    if (shop::AddItem(site, title, input))
        site.Family<shop::ItemState>().m_strPage = text;
}

void ListAlibabaPhotos(SiteContext &site, int albumIndex)
{
    QString text, header;
    if (!shop::ItemText(site, albumIndex, text, header) || shop::Option(site, OPT_DESC_PICS_ONLY))
        return;
    int i = 0;
    for (QString piece : PiecesAfter(text, QStringLiteral("class=\"thumb\""))) {
        ++i;
        // A thumbnail such as "//img/a.jpg_50x50.jpg" is cut before "jpg_" and becomes
        // "//img/a.jpg", then gains "http:"; an address where "jpg_" is not found past the tenth
        // character keeps its form.
        QString address = Take(piece, "src=\"", "\"");
        // The thumbnail suffix gives way to the plain extension.
        if (KeepBefore(address, QStringLiteral("jpg_")) > 10)
            address += QLatin1String("jpg");
        if (!address.contains(QLatin1String("http")))
            address.prepend(QLatin1String("http:"));
        if (!site.AddPicture(address, shop::Numbered(shop::kMainPicture, i), header, albumIndex))
            return;
    }
}
