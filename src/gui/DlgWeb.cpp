/*
 * Holds two browser dialogs. CDlgWeb is a plain window that opens a start address and takes the
 * page title as its own. CDlgWebOpen copies the engine's cookies for an address into the browser
 * before each navigation, and collects every cookie the web engine adds meanwhile. When it closes
 * by user or timer, it may read the qzonetoken from the page source if the page is on qq.com, then
 * writes the collected cookies back to the engine through SetUrlCookie. Finish runs once, and the
 * dialog ends only after the page read completes.
 */
#include "DlgWeb.h"

#include "CookieStore.h"
#include "SiteTokens.h"
#include "TextToolkit.h"
#include "WebBrowser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

QString GetClipboardText();

namespace {

// Only marked for translation here; it is translated when the button is made.
const char *const kOpenText = QT_TRANSLATE_NOOP("CDlgWeb", "打开");
// Page-window tokens of this length or less are not the real one.
constexpr int kMinQzoneToken = 21;

// The address row above the browser, which takes the rest of the window.
QLineEdit *AddAddressRow(QDialog &dialog, QGridLayout &layout, bool withLabel, QPushButton *&open)
{
    auto *address = new QLineEdit(&dialog);
    open = new QPushButton(QCoreApplication::translate("CDlgWeb", kOpenText), &dialog);
    open->setDefault(true);
    int column = 0;
    if (withLabel)
        layout.addWidget(new QLabel(QCoreApplication::translate("CDlgWeb", "网址："), &dialog), 0, column++);
    layout.addWidget(address, 0, column++);
    layout.addWidget(open, 0, column);
    // The address field takes the spare width: it is column 1 behind the label and column 0
    // without one.
    layout.setColumnStretch(withLabel ? 1 : 0, 1);
    return address;
}

} // namespace

QString DecodePageSource(QString json)
{
    json.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    json.replace(QStringLiteral("\\u003C"), QStringLiteral("<"));
    json.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    json.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return json;
}

// ---- the login window ---------------------------------------------------------

CDlgWeb::CDlgWeb(const QString &startUrl, QWidget *parent) : QDialog(parent), m_strStartUrl(startUrl)
{
    setWindowTitle(tr("图集收藏家"));
    resize(1000, 700);
    auto *layout = new QGridLayout(this);
    QPushButton *open = nullptr;
    m_pAddress = AddAddressRow(*this, *layout, false, open);
    m_pAddress->setText(startUrl);
    m_pBrowser = new CWebBrowser(this);
    layout->addWidget(m_pBrowser, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
    connect(open, &QPushButton::clicked, this, &CDlgWeb::OnOpen);
    // Navigation and the title callback are set only once the browser reports it is created.
    m_pBrowser->CreateBrowser(QRect(), this, [this](CWebBrowser &browser) {
        browser.NavigateThen(m_strStartUrl, [this](CWebBrowser &) { update(); });
        browser.SetCallback(CWebBrowser::CB_TITLE_CHANGED,
                            [this](CWebBrowser &b) { setWindowTitle(b.m_strTitle); });
    });
}

QString CDlgWeb::OpenAddress(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("http")) || lower == QLatin1String("about:blank"))
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

void CDlgWeb::OnOpen()
{
    m_pBrowser->NavigateThen(OpenAddress(m_pAddress->text()), [this](CWebBrowser &) { update(); });
}

// ---- the page window --------------------------------------------------------------

CDlgWebOpen::CDlgWebOpen(const QString &url, int autoClose, QWidget *parent)
    : QDialog(parent), m_strUrl(url), m_nAutoClose(autoClose)
{
    setWindowTitle(tr("登录成功后请将该登录窗口关闭，如果没有看到登录的地方，可将该窗口最大化"));
    resize(1000, 700);
    auto *layout = new QGridLayout(this);
    QPushButton *open = nullptr;
    m_pAddress = AddAddressRow(*this, *layout, true, open);
    m_pBrowser = new CWebBrowser(this);
    layout->addWidget(m_pBrowser, 1, 0, 1, 3);
    layout->setRowStretch(1, 1);
    connect(open, &QPushButton::clicked, this, &CDlgWebOpen::OnOpen);

    // The cookies added during the window's life are gathered here, for CopyCookiesOut at the end.
    if (CWebBrowser::WebEngineAvailable()) {
        QWebEngineCookieStore *store = CWebBrowser::SharedProfile()->cookieStore();
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
                [this](const QNetworkCookie &cookie) { m_added.append(cookie); });
    }
    m_pBrowser->CreateBrowser(QRect(), this, [this](CWebBrowser &) {
        if (!m_strUrl.isEmpty())
            OnOpen();
    });
    // With no address, the clipboard's text is offered, and nothing opens until Open is pressed.
    if (m_strUrl.isEmpty())
        m_pAddress->setText(GetClipboardText());
    else
        m_pAddress->setText(m_strUrl);
    if (m_nAutoClose > 0) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &CDlgWebOpen::OnTimer);
        m_pTimer->start(1000);
    }
}

void CDlgWebOpen::OnOpen()
{
    m_strUrl = m_pAddress->text();
    CopyEngineCookiesIn(NormalizeAddress(m_strUrl));
    m_pBrowser->Navigate(m_strUrl);
}

void CDlgWebOpen::OnTimer()
{
    // The count is checked before it grows. With an autoClose of 3 the ticks see 0, 1, 2 and 3, so
    // the window ends on the fourth tick, about four seconds after opening.
    if (m_nCounter >= m_nAutoClose)
        Finish(CLOSED_BY_TIMER);
    ++m_nCounter;
}

void CDlgWebOpen::reject()
{
    Finish(CLOSED_BY_USER);
}

void CDlgWebOpen::closeEvent(QCloseEvent *event)
{
    // The close is refused here, because Finish may still wait for the page source; done() ends
    // the dialog afterwards.
    event->ignore();
    Finish(CLOSED_BY_USER);
}

// Reads the QQ page token when the page is on QQ, hands the new cookies to
// the engine, then ends the dialog.
void CDlgWebOpen::Finish(int result)
{
    // The timer and the user can both trigger Finish, and only the first call acts.
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (m_pTimer)
        m_pTimer->stop();
    const QString location = m_pBrowser->HasWebView() ? m_pBrowser->m_strUrl : QString();
    if (location.indexOf(QLatin1String("qq.com")) <= 1) {
        CopyCookiesOut();
        done(result);
        return;
    }
    // Asynchronous: the cookies are copied and the dialog ends only when the source arrives.
    m_pBrowser->GetPageSource(true, [this, result](const QString &json) {
        const QString token = QzoneTokenOf(DecodePageSource(json));
        if (!token.isEmpty())
            g_strQzoneToken.Set(token);
        CopyCookiesOut();
        done(result);
    });
}

QString CDlgWebOpen::QzoneTokenOf(const QString &innerHtml)
{
    QString text = innerHtml;
    // The text is cut through the "qzonetoken" mark, and the token is the first quoted string
    // after it.
    if (CutThrough(text, QStringLiteral("qzonetoken"), true) < 0)
        return QString();
    const QString token = ExtractBetween(text, QStringLiteral("\""), QStringLiteral("\""), 0);
    // Anything shorter than 21 characters is taken as a placeholder and ignored.
    return token.size() >= kMinQzoneToken ? token : QString();
}

void CDlgWebOpen::CopyEngineCookiesIn(const QString &url)
{
    const QString cookies = GetUrlCookies(url);
    // The engine's header form "a=1; b=2" is set pair by pair.
    for (const QString &pair : cookies.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        m_pBrowser->SetCookie(url, pair);
}

void CDlgWebOpen::CopyCookiesOut()
{
    for (const QNetworkCookie &cookie : m_added) {
        QString domain = cookie.domain();
        while (domain.startsWith(QLatin1Char('.')))
            domain.remove(0, 1);
        if (domain.isEmpty())
            continue;
        const QString url = QStringLiteral("%1://%2%3")
                                .arg(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"),
                                     domain, cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
        SetUrlCookie(url, QString::fromUtf8(cookie.toRawForm(QNetworkCookie::Full)));
    }
    // Cleared so that the same cookies are not written to the engine twice.
    m_added.clear();
}
