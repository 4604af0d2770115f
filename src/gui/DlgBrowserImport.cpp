/*
 * Lists browser profiles by title and reports the chosen row; Enter, OK or a double click accepts.
 */
#include "DlgBrowserImport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDlgBrowserImport::CDlgBrowserImport(const QList<BrowserProfile> &profiles, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("从浏览器导入登录"));
    m_pProfiles = new QListWidget(this);
    m_pProfiles->setObjectName(QStringLiteral("profiles"));
    for (const BrowserProfile &profile : profiles)
        m_pProfiles->addItem(ProfileTitle(profile));
    // With no profiles, the list stays without a current row, and ChosenProfile returns -1.
    m_pProfiles->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pProfiles, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("选择要导入cookie的浏览器配置（请先在浏览器里登录）："), this));
    layout->addWidget(m_pProfiles);
    layout->addWidget(buttons);
}

int CDlgBrowserImport::ChosenProfile() const
{
    return m_pProfiles->currentRow();
}

QString ProfileTitle(const BrowserProfile &profile)
{
    // Unknown browser keys are shown as they stand, so a key "chrome" with profile "Default" reads
    // "Chrome: Default", and a key "edge" reads "edge: Default".
    static const QHash<QString, QString> names = {{QStringLiteral("firefox"), QStringLiteral("Firefox")},
                                                  {QStringLiteral("chromium"), QStringLiteral("Chromium")},
                                                  {QStringLiteral("chrome"), QStringLiteral("Chrome")}};
    return QStringLiteral("%1: %2").arg(names.value(profile.m_strBrowser, profile.m_strBrowser),
                                        profile.m_strName);
}
