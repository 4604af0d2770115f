// The list-fetch dispatch: what each site does with the user's input. The
// engine knows no site; the sites layer hands it one case per site index.
#pragma once

#include "SiteTable.h"

#include <QString>

#include <array>
#include <initializer_list>

class CGleanerEngine;

// One site's case of the list fetch: normalises the trimmed input for the
// site, calls its album-list operations, sets m_nSubType and the site's
// parameters, and shows the site's message when nothing was found. Sets
// autoDownload when the input named a single album that should download at
// once.
using ListCaseFn = void (*)(CGleanerEngine &dlg, QString &input, bool &autoDownload);

// Indexed by site; nullptr lists nothing.
using ListCaseTable = std::array<ListCaseFn, kSiteCount>;

// Text steps the cases are written in. "Cut through" removes everything up
// to and including the first occurrence of each marker in turn; "keep
// before" drops each marker's first occurrence and all after it. Absent
// markers change nothing.
void CutThroughEach(QString &text, std::initializer_list<const char *> markers);
void KeepBeforeEach(QString &text, std::initializer_list<const char *> markers);
// True when marker occurs anywhere but at the very first character.
bool FoundAfterStart(const QString &text, const QString &marker);
bool IsAllDigits(const QString &text);
// The input holds "http://" or "https://" anywhere.
bool HasWebAddress(const QString &input);
