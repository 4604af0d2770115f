// The profiles of the browsers found on this machine, to take logins from:
// one is chosen and OK pressed.
#pragma once

#include "BrowserCookies.h"

#include <QDialog>

class QListWidget;

class CDlgBrowserImport : public QDialog {
    Q_OBJECT
public:
    CDlgBrowserImport(const QList<BrowserProfile> &profiles, QWidget *parent = nullptr);
    // The chosen profile's index, -1 when none is chosen.
    int ChosenProfile() const;

private:
    QListWidget *m_pProfiles = nullptr;
};

// "Firefox: default-release", "Chromium: Person 1 (Default)"
QString ProfileTitle(const BrowserProfile &profile);
