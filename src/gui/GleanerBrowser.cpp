// The window's side of the embedded browser: the hidden browser that worker
// threads use for cookies, page sources and captured replies, the login
// menu and the page window. Workers wait on their own thread, in steps of
// SleepMs, while the window thread does the browser's work.
#include "GleanerDlg.h"

#include "DlgWeb.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "Ini.h"
#include "InputText.h"
#include "MenuCommands.h"
#include "SiteRegistry.h"
#include "Sleep.h"
#include "TextToolkit.h"
#include "WebBrowser.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>

#include <memory>
#include <mutex>

namespace {

const char *const kNoBrowserMessage =
    QT_TRANSLATE_NOOP("CGleanerDlg", "电脑上没有查找到Edge浏览器，部分功能将受限制");

constexpr int kPageSourceLimitMs = 30000;
constexpr int kCaptureLimitMs = 15000;
constexpr int kPageCaptureLimitMs = 20000;
constexpr int kPageCapturePeriodMs = 1500;
constexpr int kWaitStepMs = 50;

// What a window-thread callback hands back to a worker that may have
// stopped waiting for it.
struct BrowserAnswer {
    std::mutex m_lock;
    bool m_bDone = false;
    QString m_strText;

    void Give(const QString &text)
    {
        std::lock_guard lock(m_lock);
        m_strText = text;
        m_bDone = true;
    }
    bool Done()
    {
        std::lock_guard lock(m_lock);
        return m_bDone;
    }
    QString Text()
    {
        std::lock_guard lock(m_lock);
        return m_strText;
    }
};

// Waits on a worker thread until done() holds or limitMs have passed.
bool WaitOnWorker(const std::function<bool()> &done, int limitMs)
{
    for (int waited = 0; !done(); waited += kWaitStepMs) {
        if (waited >= limitMs)
            return false;
        SleepMs(kWaitStepMs);
    }
    return true;
}

// The page is ready when it shows the wanted text and, when a loading text
// is given, no longer shows that one.
bool PageReady(const QString &html, const QString &wanted, const QString &loading)
{
    return html.contains(wanted) && (loading.isEmpty() || !html.contains(loading));
}

// Where the custom login starts when the box holds no address.
const QString kCustomLoginStart = QStringLiteral("about:blank");

} // namespace

LoginTarget LoginTargetFor(int command, const QString &box, bool firstSubType, int loginMode)
{
    if (command == CMD_LOGIN_CUSTOM)
        return {box.startsWith(QLatin1String("http")) ? box : kCustomLoginStart, loginMode == 2};
    for (const SiteFamily *family : SiteFamilyTable())
        for (const LoginPage &page : family->m_logins) {
            if (page.m_nCommand != command)
                continue;
            const bool browser = page.m_window == LoginWindow::Browser;
            if (page.m_fnStartPage)
                return {page.m_fnStartPage(box, firstSubType), browser};
            const bool fromBox = page.m_bBoxFirst && (!box.isEmpty() || !*page.m_pHome);
            return {fromBox ? box : QString::fromUtf8(page.m_pHome), browser};
        }
    return {};
}

bool CGleanerDlg::BrowserUsable()
{
    if (CWebBrowser::WebEngineAvailable())
        return true;
    if (!m_bToldNoBrowser) {
        m_bToldNoBrowser = true;
        QMessageBox box(QMessageBox::Information, windowTitle(), tr(kNoBrowserMessage), QMessageBox::Ok,
                        this);
        ExecMessageBox(box);
    }
    return false;
}

void CGleanerDlg::InitHiddenBrowser()
{
    delete m_pBrowser;
    m_pBrowser = nullptr;
    if (!QFileInfo::exists(m_strAppDir + QString::fromUtf8(kIniFileName))
        || !LoadIniSettings(m_strAppDir).m_bInitWeb || !BrowserUsable())
        return;
    m_pBrowser = new CWebBrowser(this);
    m_pBrowser->setGeometry(1, 1, 1, 1);
    m_pBrowser->hide();
    m_pBrowser->CreateBrowser(QRect(1, 1, 1, 1), this, [](CWebBrowser &) {});
}

void CGleanerDlg::OpenLoginWindow(int command)
{
    const LoginTarget target = LoginTargetFor(command, m_pInput->currentText().trimmed(),
                                              m_pSubType->currentIndex() == 0, m_pEngine->m_nLoginMode);
    if (m_pWebOpen) {
        m_pWebOpen->close();
        delete m_pWebOpen;
    }
    if (target.m_bBrowserWindow) {
        delete m_pBrowser;
        m_pBrowser = nullptr;
        if (BrowserUsable()) {
            CDlgWeb login(target.m_strUrl, this);
            login.exec();
        }
        InitHiddenBrowser();
        return;
    }
    if (!BrowserUsable())
        return;
    if (m_pEngine->m_nLoginMode != 0) {
        m_pWebOpen = new CDlgWebOpen(target.m_strUrl, 0, this);
        m_pWebOpen->setAttribute(Qt::WA_DeleteOnClose);
        m_pWebOpen->show();
        return;
    }
    CDlgWebOpen page(target.m_strUrl, 0, nullptr);
    page.exec();
}

// ---- host calls: the page window and the browser bridge ---------------------------

int CGleanerDlg::OpenPageWindow(const QString &url, int autoCloseSeconds)
{
    return OnWindowThread([this, &url, autoCloseSeconds] {
        if (!BrowserUsable())
            return int(PAGE_CLOSED);
        CDlgWebOpen page(url, autoCloseSeconds, this);
        return page.exec();
    });
}

bool CGleanerDlg::HasBrowser()
{
    return CWebBrowser::WebEngineAvailable();
}

QString CGleanerDlg::BrowserCookies(const QString &url)
{
    return OnWindowThread([this, &url] {
        return m_pBrowser && m_pBrowser->HasWebView() ? m_pBrowser->GetCookies(url) : QString();
    });
}

void CGleanerDlg::BrowserOpen(const QString &url)
{
    OnWindowThread([this, &url] {
        if (m_pBrowser && m_pBrowser->HasWebView())
            m_pBrowser->Navigate(url);
    });
}

QString CGleanerDlg::BrowserPageSource(bool innerHtml)
{
    auto answer = std::make_shared<BrowserAnswer>();
    const bool asked = OnWindowThread([this, innerHtml, answer] {
        if (!m_pBrowser || !m_pBrowser->HasWebView())
            return false;
        m_pBrowser->GetPageSource(innerHtml, [answer](const QString &json) { answer->Give(json); });
        return true;
    });
    if (!asked)
        return QString();
    WaitOnWorker([&answer] { return answer->Done(); }, kPageSourceLimitMs);
    return answer->Text();
}

QString CGleanerDlg::CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading,
                                        int number)
{
    BrowserOpen(url);
    QString html;
    for (int waited = 0; waited < kPageCaptureLimitMs; waited += kPageCapturePeriodMs) {
        SleepMs(kPageCapturePeriodMs);
        html = DecodePageSource(BrowserPageSource(number != 0));
        if (PageReady(html, wanted, loading))
            break;
    }
    BrowserOpen(QStringLiteral("about:blank"));
    WriteUtf16TextFile(m_strAppDir + QStringLiteral("%1.html").arg(number), Utf16Bytes(html));
    return html;
}

QMap<QString, QString> CGleanerDlg::CaptureApiReplies(const QString &url, const QStringList &names)
{
    auto complete = std::make_shared<std::atomic<bool>>(false);
    const bool started = OnWindowThread([this, &url, &names, complete] {
        if (!m_pBrowser || !m_pBrowser->HasWebView())
            return false;
        disconnect(m_pBrowser, &CWebBrowser::CaptureProgress, this, nullptr);
        connect(m_pBrowser, &CWebBrowser::CaptureProgress, this,
                [browser = m_pBrowser, complete] { *complete = browser->CaptureComplete(); });
        m_pBrowser->CaptureApiReplies(url, names);
        return true;
    });
    QMap<QString, QString> replies;
    if (!started)
        return replies;
    WaitOnWorker([&complete] { return complete->load(); }, kCaptureLimitMs);
    OnWindowThread([this, &names, &replies] {
        if (!m_pBrowser)
            return;
        disconnect(m_pBrowser, &CWebBrowser::CaptureProgress, this, nullptr);
        for (const QString &name : names)
            replies.insert(name, m_pBrowser->GetCapturedReply(name));
        m_pBrowser->EndCapture();
        m_pBrowser->Navigate(QStringLiteral("about:blank"));
    });
    return replies;
}
