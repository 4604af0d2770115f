// Identities for the library: what stays the same of a picture or an album
// from one listing to the next, so that an update knows what it has.
#pragma once

#include "Records.h"
#include "SiteFamily.h"

#include <QString>

#include <vector>

// The address without what changes between listings: the fallback after
// CR LF, the scheme (families move between http and https), and the values
// of the named query keys; the host in lower case. A text without "/" is
// read as a query on its own ("albumid=1&g_tk=2").
QString StableAddress(const QString &address, const std::vector<const char *> &volatileKeys);

// A listed picture's identity in its family (nullptr: no family rules).
QString PictureIdentity(const SiteFamily *family, const QString &listed);
// An album's identity: its stable address, or its name when the family
// gives no address.
QString AlbumIdentity(const SiteFamily *family, const AlbumEntry &album);
