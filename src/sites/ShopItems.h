// What the shops' item albums share: one item page is one album, fetched in
// the system code page with the item as Referer; its pictures are numbered
// main pictures and the pictures of its description.
#pragma once

#include "ReplyFlags.h"

#include <QString>
#include <QStringList>

class SiteContext;

namespace shop {

// What an item's list fetch keeps for its photo listing: the item page it
// read (empty when it read none).
struct ItemState {
    QString m_strPage;
};

// How item pages are decoded: they come in the system code page.
constexpr unsigned kItemPageReply = RF_GUNZIP;

extern const QString kMainPicture; // "主图_001", ...

QString LoginMessage(const QString &shop);
QString UnreadableMessage(const QString &shop);
// pattern's %1 as a three-digit number.
QString Numbered(const QString &pattern, int number);
// An item page, decoded in the system code page; the request asks for
// gzip and Chinese, with referer as Referer.
bool FetchItemPage(const QString &url, const QString &referer, QString &text);
// Whether the site's option bit (OPT_*) is set.
bool Option(const SiteContext &site, quint16 bit);
// The one album of an item, as every shop fills it; false when the list
// fetch should end.
bool AddItem(SiteContext &site, const QString &title, const QString &input);
// Lists description pictures as "描述_001", ...; false when the download
// should end.
bool AddDescriptionPictures(SiteContext &site, const QString &html, const QString &headers, int albumIndex);
// The item page the list phase kept, or the page fetched again; the
// picture header line is the item address as Referer.
bool ItemText(SiteContext &site, int albumIndex, QString &text, QString &pictureHeader);
// Addresses separated by "\",\"", every one a picture (also a single one).
QStringList QuotedList(const QString &list);
// Leaves a page that could not be taken apart in the program folder.
void Dump(SiteContext &site, const QString &file, const QString &text);

} // namespace shop
