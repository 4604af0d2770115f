// The embedded browser against the process-wide fixture server: cookies of
// the shared profile, page source of script-built pages and the capture of
// background replies (fetch, XHR and script tags).
#include "WebBrowser.h"

#include "BrowserFixture.h"
#include "TestDirs.h"
#include "TextToolkit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using fixture::BrowserServer;
using fixture::Reply;

namespace {

// Turns a host and path into the plain-http address on the fixture server, as a QString for the
// browser calls.
QString Url(const std::string &host, const std::string &path)
{
    return QString::fromStdString(fixture::BrowserUrl(host, path));
}

// A browser as the main window keeps it: never shown, 1 x 1 pixel.
std::unique_ptr<CWebBrowser> MakeBrowser()
{
    auto browser = std::make_unique<CWebBrowser>();
    // The flag is shared and captured by value, so the ready callback never writes through a
    // dangling reference if it fires after the wait timed out.
    auto ready = std::make_shared<bool>(false);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function; a browser
    // that never became ready is still returned, and the caller's later waits fail instead.
    EXPECT_TRUE(
        browser->CreateBrowser(QRect(1, 1, 1, 1), nullptr, [ready](CWebBrowser &) { *ready = true; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return *ready; }, 10000));
    return browser;
}

bool LoadPage(CWebBrowser &browser, const QString &url)
{
    auto loaded = std::make_shared<bool>(false);
    // qWaitFor keeps the event loop turning until the load callback sets the flag, and gives false
    // after 15 seconds.
    browser.NavigateThen(url, [loaded](CWebBrowser &) { *loaded = true; });
    return QTest::qWaitFor([&] { return *loaded; }, 15000);
}

QString PageSource(CWebBrowser &browser, bool inner)
{
    // The optional tells no answer apart from an empty answer, so on a timeout the caller gets
    // "<no answer>" and not an empty string that could pass as an empty page.
    auto result = std::make_shared<std::optional<QString>>();
    browser.GetPageSource(inner, [result](const QString &text) { *result = text; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 15000));
    return result->value_or(QStringLiteral("<no answer>"));
}

QStringList SortedPairs(const QString &cookies)
{
    // The store's cookie order is not fixed, so the pairs are sorted: "sid=abc;dom=2" becomes
    // {"dom=2", "sid=abc"}. Blanks are not trimmed, so a "; " separator would show up in the
    // pairs.
    QStringList pairs = cookies.split(u';', Qt::SkipEmptyParts);
    pairs.sort();
    return pairs;
}

} // namespace

TEST(NormalizeAddress, AddsTheSchemeABrowserNeeds)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"abc/def", "http://abc/def"},
        {"www.example.com", "http://www.example.com"},
        {"C:\\x\\a.html", "file://C:\\x\\a.html"},
        {"about:blank", "about:blank"},
        {"https://a.example.com/x?y=1", "https://a.example.com/x?y=1"},
        {"file:///tmp/a.html", "file:///tmp/a.html"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeAddress(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST(WebBrowser, WebEngineAvailableFollowsTheHelperProcess)
{
    // The variable is saved first and put back at the end so later tests see the helper path they
    // started with; an empty saved value is restored as unset.
    const QByteArray saved = qgetenv("QTWEBENGINE_PROCESS_PATH");
    qunsetenv("QTWEBENGINE_PROCESS_PATH");
    // Unset, the default helper must be found; a path to a missing file must turn the answer
    // false.
    EXPECT_TRUE(CWebBrowser::WebEngineAvailable());
    qputenv("QTWEBENGINE_PROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    EXPECT_FALSE(CWebBrowser::WebEngineAvailable());
    if (saved.isEmpty())
        qunsetenv("QTWEBENGINE_PROCESS_PATH");
    else
        qputenv("QTWEBENGINE_PROCESS_PATH", saved);
}

TEST(WebBrowser, WithoutAViewEverythingAnswersEmpty)
{
    CWebBrowser browser;
    EXPECT_FALSE(browser.HasWebView());
    EXPECT_EQ(browser.GetCookies(QStringLiteral("http://a.example.com/")), QString());
    EXPECT_TRUE(browser.AllCookies().isEmpty());
    // PageSource still gets an answer here, the empty string, and not the timeout text.
    EXPECT_EQ(PageSource(browser, true), QString());
    browser.CaptureApiReplies(QStringLiteral("http://a.example.com/"), {QStringLiteral("x")});
    // Asking for a capture without a view does not make it complete.
    EXPECT_FALSE(browser.CaptureComplete());
}

TEST(WebBrowser, CallbacksRunAfterLoadAndTitle)
{
    BrowserServer().Route(
        "title.cb.test", "/",
        Reply::Text("<html><head><title>相册首页</title></head></html>", "text/html; charset=utf-8"));
    auto browser = MakeBrowser();
    auto titles = std::make_shared<QStringList>();
    browser->SetCallback(CWebBrowser::CB_TITLE_CHANGED,
                         [titles](CWebBrowser &b) { titles->append(b.m_strTitle); });
    ASSERT_TRUE(LoadPage(*browser, QStringLiteral("title.cb.test/")));
    EXPECT_EQ(browser->m_strUrl, QStringLiteral("title.cb.test/")); // as given, before normalising
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles->contains(QStringLiteral("相册首页")); }, 5000))
        << titles->join(u'|').toStdString();
    EXPECT_EQ(browser->m_strTitle, QStringLiteral("相册首页"));
}

TEST(WebBrowserCookies, PageCookiesFollowDomainPathAndSecureRules)
{
    Reply page = Reply::Text(
        "<html><body><script>document.cookie = 'js=1; path=/account';</script>"
        "<p id='done'>ok</p></body></html>");
    // Three cookies from three sources: a host-only header cookie for /, a header cookie for the
    // whole ck.test domain, and one written by the page's script for /account only.
    page.headers = {{"Set-Cookie", "sid=abc; Path=/"}, {"Set-Cookie", "dom=2; Domain=ck.test; Path=/"}};
    BrowserServer().Route("shop.ck.test", "/login", page);
    auto browser = MakeBrowser();
    ASSERT_TRUE(LoadPage(*browser, Url("shop.ck.test", "/login")));

    const QString deep = Url("shop.ck.test", "/account/list");
    // Polls, because the cookie store need not hold all three the moment the load callback fires.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SortedPairs(browser->GetCookies(deep)).size() == 3; }, 10000))
        << browser->GetCookies(deep).toStdString();
    EXPECT_EQ(SortedPairs(browser->GetCookies(deep)), (QStringList{"dom=2", "js=1", "sid=abc"}));
    // Pairs are joined by a bare ';', with no blank after it.
    EXPECT_FALSE(browser->GetCookies(deep).contains(u' '));
    // js=1 lives under /account only; /accounts is not below it.
    EXPECT_EQ(SortedPairs(browser->GetCookies(Url("shop.ck.test", "/accounts"))),
              (QStringList{"dom=2", "sid=abc"}));
    // sid is host-only, dom is for the whole domain.
    EXPECT_EQ(browser->GetCookies(Url("other.ck.test", "/account/")), QStringLiteral("dom=2"));
    // The Domain cookie also applies to the domain itself, while notck.test ends in the same
    // letters but is not a subdomain of it.
    EXPECT_EQ(browser->GetCookies(Url("ck.test", "/")), QStringLiteral("dom=2"));
    EXPECT_EQ(browser->GetCookies(Url("notck.test", "/")), QString());
    EXPECT_EQ(browser->GetCookies(Url("elsewhere.test", "/")), QString());

    // An empty address means the last one navigated to.
    EXPECT_EQ(SortedPairs(browser->GetCookies(QString())), (QStringList{"dom=2", "sid=abc"}));
}

TEST(WebBrowserCookies, SetCookieReachesTheProfileAndSecureStaysOnHttps)
{
    auto browser = MakeBrowser();
    // Set through an https address and marked Secure, tok may be sent only over https; plain=1 has
    // no such limit.
    browser->SetCookie(QStringLiteral("https://sec.ck2.test/"), QStringLiteral("tok=9; Secure; Path=/"));
    browser->SetCookie(QStringLiteral("http://sec.ck2.test/"), QStringLiteral("plain=1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return SortedPairs(browser->GetCookies(QStringLiteral("https://sec.ck2.test/x"))).size() == 2;
        },
        10000));
    EXPECT_EQ(browser->GetCookies(QStringLiteral("http://sec.ck2.test/x")), QStringLiteral("plain=1"));
    bool seen = false;
    // AllCookies lists the whole store, so the Secure flag itself can be checked.
    for (const QNetworkCookie &cookie : browser->AllCookies())
        seen |= cookie.name() == "tok" && cookie.isSecure();
    EXPECT_TRUE(seen);

    // The cookie is the profile's: the page's own requests carry it.
    BrowserServer().Route("sec.ck2.test", "/echo", Reply::Text("<html>echo</html>"));
    // Cleared so that the requests examined below come from this load only.
    BrowserServer().ClearRequests();
    ASSERT_TRUE(LoadPage(*browser, Url("sec.ck2.test", "/echo")));
    const auto requests = BrowserServer().RequestsTo("/echo");
    ASSERT_FALSE(requests.empty());
    // The page is fetched over http, so the server sees plain=1 and not the Secure tok.
    EXPECT_EQ(requests.front().Header("Cookie"), "plain=1");
}

// The profile is process-wide and Chromium holds its cookie database open,
// so a restart is checked with two runs of this program over one data folder.
TEST(WebBrowserCookies, SessionCookieSurvivesARestart)
{
    // Set only in a child started by the code below; an empty value means this is the parent run.
    const QByteArray step = qgetenv("GLEANER_BROWSER_CHILD_STEP");
    const QString keepUrl = QStringLiteral("http://keep.ck3.test/");
    if (!step.isEmpty()) {
        // The data folder must be chosen before the browser exists, and both child runs point at
        // the same folder.
        qputenv("XDG_DATA_HOME", qgetenv("GLEANER_BROWSER_CHILD_DATA"));
        auto browser = MakeBrowser();
        if (step == "set") {
            browser->SetCookie(keepUrl, QStringLiteral("keep=session1; Path=/"));
            // The first child ends only once the store holds the cookie, so the cookie is there
            // before the process exits.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->GetCookies(keepUrl).isEmpty(); }, 10000));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->GetCookies(keepUrl).isEmpty(); }, 10000));
            EXPECT_EQ(browser->GetCookies(keepUrl), QStringLiteral("keep=session1"));
            // The profile itself kept it too: the page's request carries it.
            BrowserServer().Route("keep.ck3.test", "/", Reply::Text("<html>kept</html>"));
            ASSERT_TRUE(LoadPage(*browser, keepUrl));
            const auto requests = BrowserServer().RequestsTo("/");
            ASSERT_FALSE(requests.empty());
            // The newest request to / is the one this load made.
            EXPECT_EQ(requests.back().Header("Cookie"), "keep=session1");
        }
        return;
    }

    fixture::TempDir data;
    // Each run starts this same program filtered to this test alone, so the child takes the branch
    // above; output is merged so a failure shows everything the child printed.
    auto run = [&](const char *childStep) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GLEANER_BROWSER_CHILD_STEP"), QString::fromLatin1(childStep));
        env.insert(QStringLiteral("GLEANER_BROWSER_CHILD_DATA"), data.Path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WebBrowserCookies.SessionCookieSurvivesARestart")});
        const bool finished = child.waitForFinished(90000);
        const QByteArray output = child.readAll();
        EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << childStep << " run failed:\n"
            << output.toStdString();
    };
    run("set");
    // Between the runs, the engine's own cookie database and the text mirror must both exist in
    // the shared folder.
    EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("TessTool/MfcEdge1/Cookies"))));
    const QString mirror = data.File(QStringLiteral("TessTool/MfcEdge1/gleaner-cookies.txt"));
    EXPECT_TRUE(fixture::ReadFileBytes(mirror).contains("keep=session1"));
    // The mirror holds cookie values, so it must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(mirror) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A fresh process that never set the cookie must still find it.
    run("check");
}

TEST(WebBrowserPageSource, ScriptWrittenContentIsInTheSource)
{
    // The div is added 50 ms after the script runs, so it is not in the HTML the server sent and
    // shows up only in a source read from the live page.
    BrowserServer().Route(
        "render.src.test", "/album",
        Reply::Text("<html><head><title>t</title></head><body><script>"
                    "setTimeout(function(){document.body.insertAdjacentHTML('beforeend',"
                    "'<div id=\"made\">written by script</div>');}, 50);</script></body></html>"));
    auto browser = MakeBrowser();
    ASSERT_TRUE(LoadPage(*browser, Url("render.src.test", "/album")));

    QString inner;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            inner = PageSource(*browser, true);
            return inner.contains(QStringLiteral("written by script"));
        },
        10000))
        << inner.toStdString();
    // A JSON string literal: quoted, inner quotes escaped.
    EXPECT_TRUE(inner.startsWith(u'"') && inner.endsWith(u'"')) << inner.toStdString();
    // In the C++ literal, \\\" stands for a backslash followed by a quote, the escaped form inside
    // the JSON string.
    EXPECT_TRUE(inner.contains(QStringLiteral("<div id=\\\"made\\\">written by script</div>")))
        << inner.toStdString();
    EXPECT_FALSE(inner.contains(QStringLiteral("<html")));

    const QString outer = PageSource(*browser, false);
    EXPECT_TRUE(outer.startsWith(QStringLiteral("\"<html>"))) << outer.toStdString();
    EXPECT_TRUE(outer.contains(QStringLiteral("written by script")));
}

TEST(WebBrowserCapture, FetchAndScriptTagRepliesAreBothCaptured)
{
    // The page fetches the detail call from its own host and loads the price call from another
    // host as a script tag with a callback.
    BrowserServer().Route(
        "item.shop.test", "/detail",
        Reply::Text("<html><body><script>function cb(d){ window.got = d; }\n"
                    "fetch('/h5/mtop.detail.get/1.0/?data=%7B%7D').then(function(r){ return r.json(); });"
                    "</script>"
                    "<script src=\"http://api.shop.test/h5/mtop.price.get/1.0/?callback=cb\"></script>"
                    "</body></html>"));
    BrowserServer().Route("item.shop.test", "/h5/mtop.detail.get/1.0/",
                          Reply::Text("{\"item\":{\"title\":\"连衣裙\"}}", "application/json;charset=UTF-8"));
    BrowserServer().Route("api.shop.test", "/h5/mtop.price.get/1.0/",
                          Reply::Text("cb({\"price\":\"12.50\"})", "application/javascript"));
    // Cleared so the count of price requests below covers this test only.
    BrowserServer().ClearRequests();

    auto browser = MakeBrowser();
    // The cookie is set on the API host and confirmed before the capture starts, so every script
    // load can carry it.
    browser->SetCookie(QStringLiteral("http://api.shop.test/"), QStringLiteral("_m_h5_tk=abc_123; Path=/"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !browser->GetCookies("http://api.shop.test/").isEmpty(); }, 10000));

    // Counts each CaptureProgress signal emitted from here on.
    QSignalSpy progress(browser.get(), &CWebBrowser::CaptureProgress);
    // Both names appear in the request paths; completion needs a reply for each, as the next test
    // shows.
    browser->CaptureApiReplies(Url("item.shop.test", "/detail"),
                               {QStringLiteral("mtop.detail.get"), QStringLiteral("mtop.price.get")});
    EXPECT_FALSE(browser->CaptureComplete());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->CaptureComplete(); }, 15000))
        << browser->GetCapturedReply("mtop.detail.get").toStdString() << " / "
        << browser->GetCapturedReply("mtop.price.get").toStdString();
    EXPECT_EQ(browser->GetCapturedReply("mtop.detail.get"),
              QStringLiteral("{\"item\":{\"title\":\"连衣裙\"}}"));
    // The script reply is kept as the server sent it, callback wrapper included.
    EXPECT_EQ(browser->GetCapturedReply("mtop.price.get"), QStringLiteral("cb({\"price\":\"12.50\"})"));
    // Two names were captured, so at least two progress signals are expected.
    EXPECT_GE(progress.count(), 2);
    EXPECT_EQ(browser->GetCapturedReply("mtop.other"), QString());

    // The script reply was loaded again by the engine: every load of it
    // carries the browser's cookie, and the page is named as referrer.
    const auto priceRequests = BrowserServer().RequestsTo("/h5/mtop.price.get/1.0/");
    // At least two loads: the page's own script tag and the load made again by the engine.
    ASSERT_GE(priceRequests.size(), 2u);
    int fullReferer = 0;
    for (const auto &request : priceRequests) {
        EXPECT_EQ(request.Header("Cookie"), "_m_h5_tk=abc_123");
        // A true comparison adds 1, so this counts the requests that name the full page address as
        // referrer.
        fullReferer += request.Header("Referer") == Url("item.shop.test", "/detail").toStdString();
    }
    EXPECT_GE(fullReferer, 1); // the browser itself sends only the origin

    browser->EndCapture();
    // EndCapture clears the state: the capture is no longer complete and no reply is kept.
    EXPECT_FALSE(browser->CaptureComplete());
    EXPECT_EQ(browser->GetCapturedReply("mtop.detail.get"), QString());
}

TEST(WebBrowserCapture, ANameNeverRequestedKeepsTheCaptureOpen)
{
    BrowserServer().Route(
        "one.shop.test", "/page",
        Reply::Text("<html><body><script>fetch('/api/seen.get?x=1');</script></body></html>"));
    BrowserServer().Route("one.shop.test", "/api/seen.get", Reply::Text("{\"ok\":1}", "application/json"));
    auto browser = MakeBrowser();
    browser->CaptureApiReplies(Url("one.shop.test", "/page"),
                               {QStringLiteral("seen.get"), QStringLiteral("never.get")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->GetCapturedReply("seen.get").isEmpty(); }, 15000));
    // Another 1.5 seconds pass after the first reply, so a completion that arrived late would also
    // be caught.
    QTest::qWait(1500);
    EXPECT_FALSE(browser->CaptureComplete());
    EXPECT_EQ(browser->GetCapturedReply("seen.get"), QStringLiteral("{\"ok\":1}"));
    // The page never requests never.get, so its reply stays empty and the capture stays open.
    EXPECT_EQ(browser->GetCapturedReply("never.get"), QString());
}

TEST(WebBrowserCapture, BodiesAreCutAtAZeroByteAndGbkIsDecoded)
{
    const QByteArray gbkJson = TextToGbk(QStringLiteral("{\"name\":\"中文相册\"}"));
    // The JSONP body is the GBK bytes, then a zero byte and "tail"; the length 5 is given because
    // the literal starts with a zero byte.
    const QByteArray gbkJsonp = TextToGbk(QStringLiteral("cb({\"t\":\"相册\"})")) + QByteArray("\0tail", 5);
    BrowserServer().Route(
        "mix.shop.test", "/page",
        Reply::Text("<html><body><script>function cb(d){}\n"
                    "fetch('/api/gbk.get');\n"
                    "var x = new XMLHttpRequest(); x.open('GET', '/api/zero.get'); x.send();\n"
                    "</script><script src=\"/api/jsonp.get?callback=cb\"></script></body></html>"));
    BrowserServer().Route("mix.shop.test", "/api/gbk.get",
                          Reply::Text(gbkJson.toStdString(), "application/json; charset=GBK"));
    BrowserServer().Route("mix.shop.test", "/api/zero.get",
                          Reply::Text(std::string("abc\0def", 7), "text/plain"));
    BrowserServer().Route("mix.shop.test", "/api/jsonp.get",
                          Reply::Text(gbkJsonp.toStdString(), "application/javascript; charset=GBK"));

    auto browser = MakeBrowser();
    browser->CaptureApiReplies(
        Url("mix.shop.test", "/page"),
        {QStringLiteral("gbk.get"), QStringLiteral("zero.get"), QStringLiteral("jsonp.get")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->CaptureComplete(); }, 15000))
        << browser->GetCapturedReply("gbk.get").toStdString() << " / "
        << browser->GetCapturedReply("zero.get").toStdString() << " / "
        << browser->GetCapturedReply("jsonp.get").toStdString();
    // The GBK bytes come back as the original text.
    EXPECT_EQ(browser->GetCapturedReply("gbk.get"), QStringLiteral("{\"name\":\"中文相册\"}"));
    // Everything from the zero byte on is dropped, leaving "abc".
    EXPECT_EQ(browser->GetCapturedReply("zero.get"), QStringLiteral("abc"));
    // Both rules at once: the GBK bytes are decoded, and the zero byte with "tail" is cut off.
    EXPECT_EQ(browser->GetCapturedReply("jsonp.get"), QStringLiteral("cb({\"t\":\"相册\"})"));
}
