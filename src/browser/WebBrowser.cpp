#include "WebBrowser.h"

#include "BrowserCapture.h"
#include "TextToolkit.h"
#include "WholeFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

const QString kCaptureScriptName = QStringLiteral("gleaner-capture");

// The profile's cookies as the cookie store last reported them, in the
// order they arrived. Qt WebEngine only tells us about cookies through
// signals, so this copy is what GetCookies answers from.
QList<QNetworkCookie> &CookieMirror()
{
    static QList<QNetworkCookie> cookies;
    return cookies;
}

// Qt WebEngine reports cookie changes but never the cookies the profile
// brought back from disk (loadAllCookies gives no signals here), so the
// mirror keeps its own copy beside the profile, readable by the owner only.
QString &MirrorFile()
{
    static QString path;
    return path;
}

void SaveMirrorNow()
{
    if (MirrorFile().isEmpty())
        return;
    QByteArray text;
    for (const QNetworkCookie &cookie : std::as_const(CookieMirror()))
        text += cookie.toRawForm(QNetworkCookie::Full) + '\n';
    // On a full disk the last good mirror stays; said once, not per change.
    static bool failed = false;
    const QString failure =
        WriteWholeFile(MirrorFile(), text, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!failure.isEmpty() && !failed)
        qWarning("gleaner: cannot save the browser's cookies, the previous file is kept: %s",
                 qUtf8Printable(failure));
    failed = !failure.isEmpty();
}

// Many changes arrive together (a login sets a dozen cookies): one write.
void SaveMirrorSoon()
{
    static bool pending = false;
    if (pending || !qApp)
        return;
    pending = true;
    QTimer::singleShot(200, qApp, [] {
        pending = false;
        SaveMirrorNow();
    });
}

void LoadMirror()
{
    QFile file(MirrorFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        for (const QNetworkCookie &cookie : QNetworkCookie::parseCookies(line))
            CookieMirror().append(cookie);
    }
}

void MirrorRemove(const QNetworkCookie &cookie)
{
    const auto removed =
        CookieMirror().removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    if (removed)
        SaveMirrorSoon();
}

void MirrorAdd(const QNetworkCookie &cookie)
{
    // A cookie reported again (or changed) replaces the one we hold.
    CookieMirror().removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    CookieMirror().append(cookie);
    SaveMirrorSoon();
}

bool DomainMatches(const QString &host, const QString &cookieDomain)
{
    if (cookieDomain.startsWith(u'.')) {
        const QString bare = cookieDomain.mid(1);
        return host.compare(bare, Qt::CaseInsensitive) == 0
               || host.endsWith(cookieDomain, Qt::CaseInsensitive);
    }
    return host.compare(cookieDomain, Qt::CaseInsensitive) == 0; // host-only cookie
}

bool PathMatches(const QString &requestPath, const QString &cookiePath)
{
    if (cookiePath.isEmpty() || cookiePath == QLatin1String("/"))
        return true;
    if (!requestPath.startsWith(cookiePath))
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.endsWith(u'/')
           || requestPath.at(cookiePath.size()) == u'/';
}

} // namespace

QString NormalizeAddress(const QString &address)
{
    if (address.contains(QLatin1String("://")) || address == QLatin1String("about:blank"))
        return address;
    if (address.size() > 1 && address.at(1) == u':')
        return QStringLiteral("file://") + address;
    return QStringLiteral("http://") + address;
}

CWebBrowser::CWebBrowser(QWidget *parent) : QWidget(parent) {}

CWebBrowser::~CWebBrowser()
{
    // The page reports to this object; it goes before our members do.
    delete m_pView;
    m_pView = nullptr;
}

bool CWebBrowser::WebEngineAvailable()
{
    QString helper = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    if (helper.isEmpty())
        helper =
            QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    const QFileInfo info(helper);
    return info.isFile() && info.isExecutable();
}

QWebEngineProfile *CWebBrowser::SharedProfile()
{
    static QWebEngineProfile *profile = nullptr;
    if (profile)
        return profile;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/TessTool/MfcEdge1");
    QDir().mkpath(folder);
    profile = new QWebEngineProfile(QStringLiteral("MfcEdge1"), qApp);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/Cache"));
    // A login that only sets session cookies must still be there next time.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);

    MirrorFile() = folder + QStringLiteral("/gleaner-cookies.txt");
    LoadMirror();
    // Pending writes go out before the program ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, profile, SaveMirrorNow);
    QObject::connect(profile, &QObject::destroyed, [] { SaveMirrorNow(); });

    QWebEngineCookieStore *store = profile->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, profile, MirrorAdd);
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, profile, MirrorRemove);
    // loadAllCookies is asked only once a page has loaded (see CreateBrowser):
    // asked earlier, Qt 6.4 notes it as pending and ignores every later ask.
    return profile;
}

bool CWebBrowser::CreateBrowser(const QRect &rect, QWidget *parent, Callback ready)
{
    if (!WebEngineAvailable())
        return false;
    if (parent && parentWidget() != parent)
        setParent(parent);
    if (rect.isValid())
        setGeometry(rect);
    delete m_pView;
    m_pView = nullptr;

    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    if (!layout) {
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    m_pView = new QWebEngineView(this);
    m_pInterceptor = new CaptureInterceptor(this, nullptr);
    auto *page = new CapturePage(SharedProfile(), m_pInterceptor, m_pView);
    m_pInterceptor->setParent(page);
    page->setUrlRequestInterceptor(m_pInterceptor);
    m_pView->setPage(page);
    layout->addWidget(m_pView);

    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        m_strTitle = title;
        RunCallback(CB_TITLE_CHANGED);
    });
    // Runs whether the load succeeded or not, as callers wait on it.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) {
        if (!m_bReady) {
            m_bReady = true;
            // The store is up now. Qt 6.4 reports nothing for this (the
            // mirror file stands in); later versions list the kept cookies.
            SharedProfile()->cookieStore()->loadAllCookies();
            RunCallback(CB_READY);
            return;
        }
        RunCallback(CB_NAVIGATION_COMPLETED);
    });

    if (ready)
        m_callbacks[CB_READY] = std::move(ready);
    // The profile's cookie store only takes cookies once a page has been
    // loaded in it (a cookie set earlier is lost), so the browser counts as
    // ready after a first empty page.
    m_bReady = false;
    page->setUrl(QUrl(QStringLiteral("about:blank")));
    return true;
}

void CWebBrowser::Navigate(const QString &url)
{
    if (!m_pView)
        return;
    m_pView->setUrl(QUrl(NormalizeAddress(url)));
    m_strUrl = url;
}

void CWebBrowser::NavigateThen(const QString &url, Callback done)
{
    if (!m_pView)
        return;
    m_callbacks[CB_NAVIGATION_COMPLETED] = std::move(done);
    Navigate(url);
}

void CWebBrowser::SetCallback(CallbackKey key, Callback callback)
{
    m_callbacks[key] = std::move(callback);
}

void CWebBrowser::RunCallback(CallbackKey key)
{
    const auto it = m_callbacks.constFind(key);
    if (it == m_callbacks.cend() || !*it)
        return;
    // A copy runs later, after the signal handler has returned, so the
    // callback may navigate or replace its own entry.
    Callback callback = *it;
    QMetaObject::invokeMethod(
        this, [this, callback] { callback(*this); }, Qt::QueuedConnection);
}

QString CWebBrowser::GetCookies(const QString &url) const
{
    if (!m_pView)
        return {};
    const QUrl address(NormalizeAddress(url.isEmpty() ? m_strUrl : url));
    const QString host = address.host();
    if (host.isEmpty())
        return {};
    const QString path = address.path().isEmpty() ? QStringLiteral("/") : address.path();
    const bool secure = address.scheme() == QLatin1String("https");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList pairs;
    for (const QNetworkCookie &cookie : CookieMirror()) {
        if (!DomainMatches(host, cookie.domain()) || !PathMatches(path, cookie.path()))
            continue;
        if (cookie.isSecure() && !secure)
            continue;
        if (cookie.expirationDate().isValid() && cookie.expirationDate() < now)
            continue;
        pairs << QString::fromUtf8(cookie.name() + '=' + cookie.value());
    }
    return pairs.join(u';');
}

QList<QNetworkCookie> CWebBrowser::AllCookies() const
{
    return m_pView ? CookieMirror() : QList<QNetworkCookie>();
}

void CWebBrowser::SetCookie(const QString &url, const QString &cookieText)
{
    if (!m_pView)
        return;
    const QUrl origin(NormalizeAddress(url));
    for (const QNetworkCookie &cookie : QNetworkCookie::parseCookies(cookieText.toUtf8()))
        SharedProfile()->cookieStore()->setCookie(cookie, origin);
}

void CWebBrowser::GetPageSource(bool inner, std::function<void(const QString &)> done)
{
    if (!m_pView) {
        QMetaObject::invokeMethod(
            this, [done] { done(QString()); }, Qt::QueuedConnection);
        return;
    }
    const QString script = inner ? QStringLiteral("JSON.stringify(document.documentElement.innerHTML)")
                                 : QStringLiteral("JSON.stringify(document.documentElement.outerHTML)");
    // The isolated world, so a page that replaces JSON cannot change the answer.
    // The page may call this during its own destruction with no value; the
    // callback touches nothing of ours.
    m_pView->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [done](const QVariant &result) { done(result.toString()); });
}

void CWebBrowser::SetCaptureScript(const QStringList &names)
{
    if (!m_pView)
        return;
    QWebEngineScriptCollection &scripts = m_pView->page()->scripts();
    for (const QWebEngineScript &old : scripts.find(kCaptureScriptName))
        scripts.remove(old);
    if (names.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kCaptureScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld); // it wraps the page's own fetch
    script.setRunsOnSubFrames(true);
    script.setSourceCode(CaptureScriptSource(names));
    scripts.insert(script);
}

void CWebBrowser::CaptureApiReplies(const QString &url, const QStringList &names)
{
    m_captures.clear();
    for (const QString &name : names)
        m_captures.insert(name, QByteArray());
    ++m_captureSerial;
    SetCaptureScript(names);
    Navigate(url);
}

bool CWebBrowser::CaptureComplete() const
{
    // No names means no capture is running: nothing ever completes it.
    if (m_captures.isEmpty())
        return false;
    for (const QByteArray &body : m_captures)
        if (body.isEmpty())
            return false;
    return true;
}

QString CWebBrowser::GetCapturedReply(const QString &name) const
{
    const auto it = m_captures.constFind(name);
    if (it == m_captures.cend())
        return {};
    return IsUtf8Text(*it) ? BytesToText(CP_UTF8, *it) : BytesToText(CP_ANSI, *it);
}

void CWebBrowser::EndCapture()
{
    m_captures.clear();
    ++m_captureSerial;
    SetCaptureScript({});
}

void CWebBrowser::StoreCapturedBody(const QString &address, const QByteArray &body)
{
    if (m_captures.isEmpty())
        return;
    const qsizetype nul = body.indexOf('\0');
    const QByteArray kept = nul < 0 ? body : body.left(nul);
    bool stored = false;
    for (auto it = m_captures.begin(); it != m_captures.end(); ++it) {
        if (address.contains(it.key())) {
            it.value() = kept;
            stored = true;
        }
    }
    if (stored)
        emit CaptureProgress();
}
