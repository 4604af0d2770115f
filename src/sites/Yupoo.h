// Yupoo albums, classic and new style (site 7).
#pragma once

#include "SiteFamily.h"

#include <QString>

class SiteContext;

extern const SiteFamily kYupoo;

// What the family keeps between its steps.
struct YupooState {
    // The new-style list's category suffix ("&isSubCate=true"), from the
    // list fetch's input to every page of that list.
    QString m_strCategorySuffix;
    // The user's part of the album being listed ("https://.../photos/bob/"),
    // which the classic pages' picture keys are relative to.
    QString m_strUserBase;
};

// New-style pages: a user's address cut before "?" (the category suffix in
// the state), or one album's address with its "?" query.
void ListYupooAlbums(SiteContext &site, const QString &input);
void ListYupooPhotos(SiteContext &site, int albumIndex);
