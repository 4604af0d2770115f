// The site list and the update check. There is no configuration service:
// the site names are the program's own, and without values from a service
// the update check has nothing to compare.
#pragma once

#include <QStringList>

class RemoteConfig {
public:
    // The program's own version text.
    static const QString kVersionText;

    // Fills names with the site names in index order.
    void ReadRemoteConfig(QStringList &names);

    // Entry 0: the newest version (anything from "#" on is ignored);
    // entry 1: the update page's address.
    QStringList m_values;
    int m_nService = 0; // 1-based service that answered, 0 for none
    int m_nEntry = 0;   // 1-based reply entry used

    // Whether m_values names a version after ours (compared by characters).
    bool HasNewerVersion() const;
    QString UpdateAddress() const { return m_values.value(1); }
    // The text of label 1031 when no newer version exists.
    QString VersionLabel() const;
};
