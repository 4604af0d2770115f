/*
 * Edits the proxy and aria2 settings, and checks them on OK. A bad address keeps the dialog open
 * with the problem shown below the fields, and only valid input is written back into the caller's
 * record. ApplyBrowserProxy turns a proxy string into the embedded browser's application proxy, or
 * into the system's settings.
 */
#include "DlgConnection.h"

#include "ConnectionSettings.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// An empty address is not a problem here. Otherwise it needs an http or https scheme and a host.
// For example, "localhost:6800" parses with scheme "localhost" and no host, so it is refused.
QString Aria2UrlProblem(const QString &address)
{
    if (address.isEmpty())
        return QString();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QCoreApplication::translate("CDlgConnectionSet", "aria2的地址应写作 http://主机:6800/jsonrpc");
    return QString();
}

} // namespace

CDlgConnectionSet::CDlgConnectionSet(ConnectionSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("网络设置"));
    auto *form = new QFormLayout;
    auto addEdit = [&](const char *name, const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value, this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
        return edit;
    };
    m_pProxy = addEdit("proxy", tr("代理（空为不用）："), settings.m_strProxy);
    m_pProxy->setPlaceholderText(tr("http://127.0.0.1:8080 或 socks5h://127.0.0.1:1080"));
    m_pAria2Url = addEdit("aria2Url", tr("aria2 RPC地址："), settings.m_strAria2Url);
    m_pAria2Url->setPlaceholderText(QStringLiteral("http://127.0.0.1:6800/jsonrpc"));
    m_pAria2Secret = addEdit("aria2Secret", tr("aria2 密钥："), settings.m_strAria2Secret);
    m_pAria2Secret->setEchoMode(QLineEdit::Password);
    m_pProblem = new QLabel(this);
    m_pProblem->setObjectName(QStringLiteral("problem"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgConnectionSet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgConnectionSet::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pProblem);
    layout->addWidget(buttons);
}

void CDlgConnectionSet::accept()
{
    const QString proxy = m_pProxy->text().trimmed();
    const QString aria2 = m_pAria2Url->text().trimmed();
    // The proxy is checked first, and only the first problem found is shown.
    QString problem = ProxyProblem(proxy);
    if (problem.isEmpty())
        problem = Aria2UrlProblem(aria2);
    // An empty text clears a problem left from an earlier OK.
    m_pProblem->setText(problem);
    if (!problem.isEmpty())
        return;
    // The secret is stored as typed, untrimmed, while both addresses are stored trimmed.
    m_settings = {proxy, aria2, m_pAria2Secret->text()};
    QDialog::accept();
}

void ApplyBrowserProxy(const QString &proxy)
{
    const QUrl url(proxy);
    QNetworkProxy::ProxyType type = QNetworkProxy::DefaultProxy;
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        type = QNetworkProxy::HttpProxy;
    else if (url.scheme().startsWith(QLatin1String("socks5")))
        type = QNetworkProxy::Socks5Proxy;
    // Without a proxy of its own the browser follows the system's settings
    // (on Linux the same proxy variables libcurl reads). Setting an
    // application proxy switches those off, so they are switched on after.
    if (proxy.isEmpty() || type == QNetworkProxy::DefaultProxy) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy());
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return;
    }
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(type, url.host(), quint16(url.port()), url.userName(), url.password()));
}
