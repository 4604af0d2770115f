// Recording the bodies of a page's background replies for CWebBrowser.
//
// Replies reach us two ways. fetch and XMLHttpRequest are wrapped by a
// script injected into every frame before the page's own scripts run; it
// hands each wanted body to CapturePage through a marked console message.
// Script tags (JSONP) cannot be read from page script at all, so the
// interceptor notes their addresses and the engine's own HTTP code loads
// them a second time with the browser's cookies.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

class CWebBrowser;

class CaptureInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    CaptureInterceptor(CWebBrowser *browser, QObject *parent);
    // Qt 6 calls this on the window thread.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // A body reported by the page script.
    void Deliver(const QString &address, const QByteArray &body);

private:
    void Refetch(const QString &address, const QString &referer);
    QPointer<CWebBrowser> m_pBrowser;
};

class CapturePage : public QWebEnginePage {
    Q_OBJECT
public:
    CapturePage(QWebEngineProfile *profile, CaptureInterceptor *interceptor, QObject *parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    CaptureInterceptor *m_pInterceptor;
};

// The prefix of the console messages that carry a captured body.
const QString &CaptureMarker();
// The script that wraps fetch and XMLHttpRequest and reports the replies
// whose address contains one of names.
QString CaptureScriptSource(const QStringList &names);
