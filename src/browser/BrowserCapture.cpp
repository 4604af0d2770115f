/*
 * Records the bodies of a page's background replies for CWebBrowser's capture table. The injected
 * script wraps fetch and XMLHttpRequest and logs each wanted body as a console message that starts
 * with CaptureMarker(). CapturePage parses those messages and passes them through Deliver to
 * StoreCapturedBody. For script requests, the interceptor has the engine's own HTTP code load the
 * address again with the browser's cookies, and the result comes back on the application thread.
 * Both paths share the browser's m_captures and m_captureSerial.
 */
#include "BrowserCapture.h"

#include "HttpClient.h"
#include "WebBrowser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

// A function-local static, so the prefix is fixed on first use and the script and CapturePage
// always compare against the same text.
const QString &CaptureMarker()
{
    // Random per run, so ordinary page logging never looks like a report.
    static const QString marker =
        QStringLiteral("gleaner-capture-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + u':';
    return marker;
}

// The window flag keeps a frame from being wrapped twice. b64 converts in slices of 0x8000 bytes,
// so each apply call gets at most 32768 arguments.
QString CaptureScriptSource(const QStringList &names)
{
    // Names go in as a JSON array, so quotes or backslashes in a name cannot break the script
    // text.
    const QString namesJson =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
    // QJsonDocument only writes arrays or objects, so the marker is wrapped in a one-element array
    // and the script takes element [0].
    const QString markerJson =
        QString::fromUtf8(QJsonDocument(QJsonArray{CaptureMarker()}).toJson(QJsonDocument::Compact));
    // Bodies travel as base64 of the raw bytes where the page lets us read
    // bytes (fetch, array buffers), so a GBK reply keeps its bytes; text
    // replies of XMLHttpRequest are already decoded and travel as text.
    return QStringLiteral(R"JS(
(function () {
  if (window.__gleanerCapture) return;
  window.__gleanerCapture = true;
  var names = %1, mark = %2[0];
  var log = console.log.bind(console);
  function wanted(u) {
    for (var i = 0; i < names.length; i++) if (u.indexOf(names[i]) >= 0) return true;
    return false;
  }
  function abs(u) { try { return new URL(String(u), location.href).href; } catch (e) { return String(u); } }
  function b64(buf) {
    var bytes = new Uint8Array(buf), s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function report(u, kind, data) { log(mark + JSON.stringify([u, kind, data])); }
  var originalFetch = window.fetch;
  if (originalFetch) {
    window.fetch = function (input, init) {
      var p = originalFetch.apply(window, arguments);
      try {
        var u = abs(input && typeof input === 'object' && 'url' in input ? input.url : input);
        if (wanted(u))
          p.then(function (r) {
            r.clone().arrayBuffer().then(function (b) { report(u, 'b64', b64(b)); }, function () {});
          }, function () {});
      } catch (e) {}
      return p;
    };
  }
  var proto = XMLHttpRequest.prototype, open = proto.open, send = proto.send;
  proto.open = function (method, u) {
    try { this.__gleanerUrl = abs(u); } catch (e) {}
    return open.apply(this, arguments);
  };
  proto.send = function () {
    var x = this;
    if (x.__gleanerUrl && wanted(x.__gleanerUrl))
      x.addEventListener('load', function () {
        try {
          var t = x.responseType;
          if (t === '' || t === 'text') report(x.__gleanerUrl, 'text', x.responseText);
          else if (t === 'json') report(x.__gleanerUrl, 'text', JSON.stringify(x.response));
          else if (t === 'arraybuffer') report(x.__gleanerUrl, 'b64', b64(x.response));
        } catch (e) {}
      });
    return send.apply(this, arguments);
  };
})();
)JS")
        .arg(namesJson, markerJson);
}

CaptureInterceptor::CaptureInterceptor(CWebBrowser *browser, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_pBrowser(browser)
{
}

void CaptureInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Only script tags are handled here; fetch and XHR replies are left to the page script.
    // Nothing is done while no capture is running.
    if (!m_pBrowser || m_pBrowser->m_captures.isEmpty()
        || info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeScript)
        return;
    const QString address = info.requestUrl().toString(QUrl::FullyEncoded);
    // The first matching name starts one refetch and then returns. An address that matches several
    // names is fetched once, and StoreCapturedBody fills every name it contains.
    for (auto it = m_pBrowser->m_captures.cbegin(); it != m_pBrowser->m_captures.cend(); ++it) {
        if (address.contains(it.key())) {
            Refetch(address, info.firstPartyUrl().toString(QUrl::FullyEncoded));
            return;
        }
    }
}

void CaptureInterceptor::Deliver(const QString &address, const QByteArray &body)
{
    if (m_pBrowser)
        m_pBrowser->StoreCapturedBody(address, body);
}

void CaptureInterceptor::Refetch(const QString &address, const QString &referer)
{
    // interceptRequest has already checked m_pBrowser, and it is the only caller.
    CWebBrowser *browser = m_pBrowser;
    HttpRequest request(address, {}, 15000);
    QStringList headers;
    const QString cookies = browser->GetCookies(address);
    if (!cookies.isEmpty())
        headers << QStringLiteral("Cookie: ") + cookies;
    if (!referer.isEmpty())
        headers << QStringLiteral("Referer: ") + referer;
    headers << QStringLiteral("User-Agent: ") + CWebBrowser::SharedProfile()->httpUserAgent();
    // Each header sits on its own line, separated by CRLF.
    request.m_strHeaders = headers.join(QStringLiteral("\r\n"));

    const QPointer<CWebBrowser> guard(browser);
    // Taken before the fetch. CaptureApiReplies and EndCapture both increase the serial, so a
    // stale reply fails the check.
    const quint64 serial = browser->m_captureSerial;
    // The engine blocks, so it runs on the pool; the body comes back to the
    // window thread, where the capture table lives. The browser's cookies
    // are sent as they are and nothing the reply sets goes to the engine's
    // own store.
    QThreadPool::globalInstance()->start([request, guard, serial, address] {
        HttpResponse response;
        // A failed fetch is dropped, and that name stays empty unless the page script reports it.
        if (!HttpFetch(response, request, HF_NO_COOKIES))
            return;
        const QByteArray body = GetReplyBytes(response, RF_GUNZIP);
        // Queued to the application object's thread, because the capture table may only be touched
        // there.
        QMetaObject::invokeMethod(
            qApp,
            [guard, serial, address, body] {
                // A reply that outlived its capture run is not mixed into the next.
                if (guard && guard->m_captureSerial == serial)
                    guard->StoreCapturedBody(address, body);
            },
            Qt::QueuedConnection);
    });
}

CapturePage::CapturePage(QWebEngineProfile *profile, CaptureInterceptor *interceptor, QObject *parent)
    : QWebEnginePage(profile, parent), m_pInterceptor(interceptor)
{
}

void CapturePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                           int lineNumber, const QString &sourceID)
{
    // Ordinary console output keeps the default handling.
    if (!message.startsWith(CaptureMarker())) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        return;
    }
    // The payload is [address, kind, data]. Malformed JSON yields an empty array, and the size
    // check drops it.
    const QJsonArray report = QJsonDocument::fromJson(message.mid(CaptureMarker().size()).toUtf8()).array();
    if (report.size() != 3)
        return;
    const QString data = report.at(2).toString();
    // For example, a GBK reply read by fetch arrives as "b64" and keeps its raw bytes, while XHR
    // text is re-encoded as UTF-8.
    const QByteArray body = report.at(1).toString() == QLatin1String("b64")
                                ? QByteArray::fromBase64(data.toLatin1())
                                : data.toUtf8();
    // Deliver stores the body only if the browser still exists.
    m_pInterceptor->Deliver(report.at(0).toString(), body);
}
