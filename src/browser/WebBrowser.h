// The embedded browser: one Qt WebEngine view over the program's one
// persistent profile, so a login made in a login window is seen by the
// hidden browser of the main window. Every member runs on the window
// thread; results that the page gives later arrive through callbacks.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QWebEngineProfile;
class QWebEngineView;
class CaptureInterceptor;

class CWebBrowser : public QWidget {
    Q_OBJECT
public:
    enum CallbackKey { CB_READY = 0, CB_NAVIGATION_COMPLETED = 1, CB_TITLE_CHANGED = 2 };
    using Callback = std::function<void(CWebBrowser &)>;

    explicit CWebBrowser(QWidget *parent = nullptr);
    ~CWebBrowser() override;

    // Whether Qt WebEngine can run here at all (its helper process is
    // installed). Without it no browser is made and callers go on without.
    static bool WebEngineAvailable();
    // The shared profile: "TessTool/MfcEdge1" under the user's local data
    // folder; cookies, session ones too, are kept across restarts.
    static QWebEngineProfile *SharedProfile();

    // Makes the view (the widget fills rect of parent); ready is queued once
    // it can navigate. False when WebEngine is not available.
    bool CreateBrowser(const QRect &rect, QWidget *parent, Callback ready);
    bool HasWebView() const { return m_pView != nullptr; }
    QWebEngineView *View() const { return m_pView; }

    void Navigate(const QString &url);
    void NavigateThen(const QString &url, Callback done);
    void SetCallback(CallbackKey key, Callback callback);
    QString m_strTitle; // the document's title
    QString m_strUrl;   // the last address given to Navigate, before normalising

    // The profile's cookies that a request to url would carry, as
    // "a=1;b=2" (no blanks, in the store's order); url empty: m_strUrl.
    QString GetCookies(const QString &url) const;
    // Every cookie of the profile (for copying into the engine's store).
    QList<QNetworkCookie> AllCookies() const;
    // Sets one cookie in the profile for url (a "name=value; attributes"
    // text as a Set-Cookie line carries it).
    void SetCookie(const QString &url, const QString &cookieText);

    // The page's HTML as the script "document.documentElement.innerHTML"
    // (inner) or "...outerHTML" gives it, as a JSON string literal;
    // done gets "" when the page gives nothing.
    void GetPageSource(bool inner, std::function<void(const QString &)> done);

    // Starts recording the bodies of the page's background replies whose
    // address contains one of names (fetch, XHR and script tags alike) and
    // navigates to url. CaptureComplete() turns true once every name has a
    // non-empty body; the signal CaptureProgress fires whenever one arrives.
    void CaptureApiReplies(const QString &url, const QStringList &names);
    bool CaptureComplete() const;
    // A captured body as text (UTF-8 when it is valid UTF-8, else GBK); ""
    // for a name that is not being captured.
    QString GetCapturedReply(const QString &name) const;
    // Ends the recording (the table is emptied).
    void EndCapture();

signals:
    void CaptureProgress();

private:
    void RunCallback(CallbackKey key);
    void StoreCapturedBody(const QString &address, const QByteArray &body);

    void SetCaptureScript(const QStringList &names);

    QWebEngineView *m_pView = nullptr;
    CaptureInterceptor *m_pInterceptor = nullptr; // owned by the view's page
    QMap<int, Callback> m_callbacks;
    QMap<QString, QByteArray> m_captures; // ordered by name
    quint64 m_captureSerial = 0;          // a new number for every capture run
    bool m_bReady = false;                // the first empty page has loaded
    friend class CaptureInterceptor;
};

// An address as the browser should load it: "://" or "about:blank" kept,
// a drive letter ("C:...") gets "file://", anything else "http://".
QString NormalizeAddress(const QString &address);
