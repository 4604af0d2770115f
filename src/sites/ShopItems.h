// What the shops' item albums share: one item page is one album, fetched in
// the system code page with the item as Referer; its pictures are numbered
// main pictures and the pictures of its description.
#pragma once

#include <QString>
#include <QStringList>

class CGleanerEngine;

namespace shop {

extern const QString kMainPicture; // "主图_001", ...

QString LoginMessage(const QString &shop);
QString UnreadableMessage(const QString &shop);
// pattern's %1 as a three-digit number.
QString Numbered(const QString &pattern, int number);
// The header lines of an item page request: gzip, Chinese, the Referer.
QString ItemHeader(const QString &referer);
bool FetchItemPage(const QString &url, const QString &headers, QString &text);
bool Option(const CGleanerEngine &dlg, quint16 bit);
// Hands one picture over; false when the download should end.
bool Add(CGleanerEngine &dlg, QString address, const QString &name, const QString &headers, int albumIndex,
         const QString &extension = QStringLiteral(".jpg"));
// The one album of an item, as every shop fills it.
void AddItem(CGleanerEngine &dlg, const QString &title, const QString &input);
// Lists description pictures as "描述_001", ...; false when the download
// should end.
bool AddDescriptionPictures(CGleanerEngine &dlg, const QString &html, const QString &headers, int albumIndex);
// The item page the list phase kept, or the page fetched again; the
// picture header line is the item address as Referer.
bool ItemText(CGleanerEngine &dlg, int albumIndex, QString &text, QString &pictureHeader);
// Addresses separated by "\",\"", every one a picture (also a single one).
QStringList QuotedList(const QString &list);
// Leaves a page that could not be taken apart in the program folder.
void Dump(CGleanerEngine &dlg, const QString &file, const QString &text);

} // namespace shop
