// Babytree albums (site 13), PConline albums (site 14) and Hupu albums (site 15).
#pragma once

#include <QString>

class CGleanerEngine;

// List-fetch cases (see ListDispatch.h).
void FetchBabytreeAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchPconlineAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);
void FetchHupuAlbumList(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// A Babytree user's albums by user code: the current page form, and the
// older form for users whose albums the current one does not show.
void ListBabytreeAlbums(CGleanerEngine &dlg, const QString &code);
void ListBabytreeAlbumsOld(CGleanerEngine &dlg, const QString &code);
// A PConline photo-list address with "_dk1stp_" where the page marker goes.
void ListPconlineAlbums(CGleanerEngine &dlg, const QString &address);
// A Hupu user's address, or one album's address (".../photo/a...").
void ListHupuAlbums(CGleanerEngine &dlg, const QString &input);

// Photo listing (see PhotoListing.h).
void ListBabytreePhotos(CGleanerEngine &dlg, int albumIndex);
void ListBabytreePhotosOld(CGleanerEngine &dlg, int albumIndex);
void ListPconlinePhotos(CGleanerEngine &dlg, int albumIndex);
void ListHupuPhotos(CGleanerEngine &dlg, int albumIndex);
