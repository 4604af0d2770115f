// The window's embedded browser: the hidden browser's cookies, page and
// reply captures through the host calls, the page window and the login
// table, offscreen, against pages of the process-wide fixture server.
#include "BrowserWindowTest.h"
#include "DlgWeb.h"
#include "SiteTokens.h"
#include "TextToolkit.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>

using namespace fixture;

namespace {

// Every served page lives under this host, so Url() and Serve() agree on where requests go.
const std::string kSiteHost = "pages.example.com";

class GleanerBrowserTest : public BrowserWindowTest {
protected:
    // Routes an HTML page at path, optionally with one Set-Cookie header, so that loading it
    // leaves a cookie in the browser.
    static void Serve(const std::string &path, const std::string &html, const std::string &setCookie = "")
    {
        Reply reply = Reply::Text(html, "text/html; charset=utf-8");
        if (!setCookie.empty())
            reply.headers.push_back({"Set-Cookie", setCookie});
        BrowserServer().Route(kSiteHost, path, reply);
    }

    static QString Url(const std::string &path)
    {
        return QString::fromStdString(BrowserUrl(kSiteHost, path));
    }
};

TEST_F(GleanerBrowserTest, PageCookiesReachTheAdaptersThroughTheHiddenBrowser)
{
    Serve("/login", "<html><body>ok</body></html>", "sid=abc; Path=/");
    StartWindow(true);
    window->HiddenBrowser()->Navigate(Url("/login"));
    // The navigation finishes asynchronously, so the test polls until the browser's cookie store
    // holds the cookie.
    ASSERT_TRUE(WaitUntil([this] { return !window->HiddenBrowser()->GetCookies(Url("/")).isEmpty(); }));

    // Called off the GUI thread, as the engine's threads call it, while this thread keeps the
    // event loop turning for the browser.
    const QString cookies = OnWorker([this] { return window->Engine().GetEdgeCookies(Url("/x")); });
    EXPECT_EQ(cookies, QStringLiteral("sid=abc"));
    // Another host has none.
    EXPECT_TRUE(
        OnWorker([this] { return window->Engine().GetEdgeCookies("http://other.example.com/"); }).isEmpty());
    // An adapter that asks for them sends them as its Cookie line.
    BrowserServer().Route("huaban.com", "/boards/12345/",
                          Reply::Text(R"(<script>app.page["board"] = {"board_id":12345, "title":"猫咪", )"
                                      R"("pin_count":3, "user":{"username":"bob"}};</script>)"));
    window->HiddenBrowser()->SetCookie("http://huaban.com/", "hb=1; Path=/");
    ASSERT_TRUE(
        WaitUntil([this] { return !window->HiddenBrowser()->GetCookies("http://huaban.com/").isEmpty(); }));
    // Selects the site at index 18 and fetches the board; the request should carry the browser
    // cookie set just above.
    window->m_pSite->setCurrentIndex(18);
    window->m_pInput->setEditText(QStringLiteral("http://huaban.com/boards/12345/"));
    window->m_pFetch->click();
    ASSERT_TRUE(
        WaitUntil([this] { return !window->Engine().ThreadsBusy() && window->Engine().m_nListState == 0; }));
    // The fixture server recorded the board request, and its Cookie header must be exactly the
    // browser's cookie.
    const auto board = BrowserServer().RequestsTo("/boards/12345/");
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.front().Header("Cookie"), "hb=1");

    // The switch off: no browser cookies at all.
    WriteFileBytes(appDir.File(QString::fromUtf8(kIniFileName)), "[set]\r\ninitWeb=1\r\nuseEdgeCookie=0\r\n");
    // Rewriting the ini with useEdgeCookie=0 is enough for the next call to return nothing.
    EXPECT_TRUE(OnWorker([this] { return window->Engine().GetEdgeCookies(Url("/x")); }).isEmpty());
}

TEST_F(GleanerBrowserTest, CaptureBrowserPageWaitsForTheScriptWrittenMarker)
{
    // The marker text appears only after a 300 ms timer, so a capture made at load time would miss
    // it.
    Serve("/item",
          "<html><body><div id=\"x\"></div><script>setTimeout(function() {"
          "document.getElementById('x').innerHTML = '<b>price: 42</b>'; }, 300);</script></body></html>");
    StartWindow(true);

    // The last argument is the number in the saved file's name, which gives 0.html here.
    const QString html =
        OnWorker([this] { return window->CaptureBrowserPage(Url("/item"), "price: 42", "", 0); });
    EXPECT_TRUE(html.contains(QStringLiteral("<b>price: 42</b>"))) << html.toStdString();
    // AskedMs sums the waits that were asked for, not real time; the capture must end before that
    // sum.
    EXPECT_LT(AskedMs(), 20000 + 30000);
    // The page is also left in "<number>.html" as UTF-16 with its mark.
    const QByteArray file = ReadFileBytes(appDir.File(QStringLiteral("0.html")));
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(file.left(2), QByteArray("\xFF\xFE"));
}

TEST_F(GleanerBrowserTest, CaptureBrowserPageWithALoadingMarkerThatStaysTakesTheFullTime)
{
    // The loading marker is present from the start and never goes away.
    Serve("/slow", "<html><body>price: 42 <i>加载中</i></body></html>");
    StartWindow(true);

    const QString html =
        OnWorker([this] { return window->CaptureBrowserPage(Url("/slow"), "price: 42", "加载中", 3); });
    EXPECT_TRUE(html.contains(QStringLiteral("加载中")));
    // Thirteen or fourteen rounds of 1.5 s: the whole 20 s.
    EXPECT_GE(AskedMs(), 19500);
    // The last argument, 3, names the saved page.
    EXPECT_TRUE(QFileInfo::exists(appDir.File(QStringLiteral("3.html"))));
}

TEST_F(GleanerBrowserTest, CaptureApiRepliesTakesFetchAndScriptTagReplies)
{
    // One reply comes from a fetch() call and one from a callback script loaded by a script tag.
    BrowserServer().Route(kSiteHost, "/api/detail", Reply::Text(R"({"title":"商品"})", "application/json"));
    BrowserServer().Route(kSiteHost, "/api/stock",
                          Reply::Text(R"(cb({"stock":7}))", "application/javascript"));
    Serve("/shop",
          "<html><body><script>fetch('/api/detail?id=1').then(r => r.text());</script>"
          "<script src=\"/api/stock?callback=cb\"></script></body></html>");
    StartWindow(true);

    const auto replies = OnWorker([this] {
        // Keys are address fragments, and each value is the body of the reply whose address holds
        // that fragment.
        return window->CaptureApiReplies(Url("/shop"), {"api/detail", "api/stock"});
    });
    EXPECT_EQ(replies.value("api/detail"), QStringLiteral(R"({"title":"商品"})"));
    EXPECT_EQ(replies.value("api/stock"), QStringLiteral(R"(cb({"stock":7}))"));
    EXPECT_LT(AskedMs(), 15000); // ended as soon as both were in

    ResetAskedMs();
    const auto partial = OnWorker([this] {
        return window->CaptureApiReplies(Url("/shop"), {"api/detail", "api/never"});
    });
    // A fragment that was never requested maps to an empty string.
    EXPECT_EQ(partial.value("api/never"), QString());
    EXPECT_GE(AskedMs(), 15000); // one never seen: the full time
}

TEST_F(GleanerBrowserTest, PageWindowClosesItselfAfterItsTime)
{
    Serve("/verify", "<html><body>请输入验证码</body></html>");
    StartWindow(false);
    QElapsedTimer clock;
    clock.start();
    // The window opened with a 3-second close time closes itself and reports PAGE_TIMED_OUT.
    const int result = OnWorker([this] { return window->OpenPageWindow(Url("/verify"), 3); });
    EXPECT_EQ(result, int(PAGE_TIMED_OUT));
    // Measured with a real clock rather than AskedMs.
    EXPECT_GE(clock.elapsed(), 3500);
    EXPECT_LT(clock.elapsed(), 8000);
    // The page window really loaded the page.
    EXPECT_FALSE(BrowserServer().RequestsTo("/verify").empty());
}

TEST_F(GleanerBrowserTest, PageWindowLoginIsSentByTheEngineAndSurvivesARestart)
{
    Serve("/passport", "<html><body>登录成功</body></html>", "ticket=T42; Path=/");
    BrowserServer().Route(kSiteHost, "/me", Reply::Text("me"));
    StartWindow(false);
    EXPECT_EQ(OnWorker([this] { return window->OpenPageWindow(Url("/passport"), 1); }), int(PAGE_TIMED_OUT));
    // The engine's cookie lookup for another path on the same host returns the ticket the page
    // window received.
    EXPECT_EQ(GetUrlCookies(Url("/me")), QStringLiteral("ticket=T42"));

    // The next start of the program (here: the terminal front end, a new
    // process on the same data folder) sends it too.
    QProcess cli;
    cli.start(QStringLiteral(GLEANER_CLI_PATH), {QStringLiteral("fetch"), Url("/me")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const auto requests = BrowserServer().RequestsTo("/me");
    ASSERT_FALSE(requests.empty());
    // The new process's request carries the ticket, so the login was kept in the data folder.
    EXPECT_EQ(requests.back().Header("Cookie"), "ticket=T42");
}

TEST_F(GleanerBrowserTest, QzoneTokenIsTakenOnlyWhenLongEnough)
{
    // The 21-character token is taken and the 20-character one below is refused.
    EXPECT_EQ(CDlgWebOpen::QzoneTokenOf(QStringLiteral(R"(x qzonetoken:"abcdefghijklmnopqrstu" y)")),
              QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(CDlgWebOpen::QzoneTokenOf(QStringLiteral(R"(qzonetoken:"abcdefghijklmnopqrst")")), QString());
    EXPECT_EQ(CDlgWebOpen::QzoneTokenOf(QStringLiteral("no token")), QString());

    const std::string token(32, 'k');
    BrowserServer().Route(
        "user.qzone.qq.com", "/12345",
        Reply::Text("<html><body><script>window.g_qzonetoken = \"" + token + "\";</script></body></html>",
                    "text/html"));
    // Clearing the global first shows that the value read afterwards came from the page window's
    // load.
    g_strQzoneToken.Set(QString());
    StartWindow(false);
    OnWorker([this] { return window->OpenPageWindow("http://user.qzone.qq.com/12345", 1); });
    EXPECT_EQ(g_strQzoneToken.Get(), QString::fromStdString(token));
}

TEST_F(GleanerBrowserTest, WithoutWebEngineTheProgramSaysSoOnceAndStillDownloads)
{
    // Saved so the end of the test can restore the environment.
    const QByteArray helper = qgetenv("QTWEBENGINE_PROCESS_PATH");
    // A missing helper process leaves the program without a working web engine.
    qputenv("QTWEBENGINE_PROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    const std::string album =
        R"({"coverurl" : "", "createtime" : "", "id" : "A1", "title" : "Trip", "photocnt" : 1, "x" : 0},)";
    // The first album page (start=0) returns one album and every later page an empty callback, so
    // the list ends at one album.
    BrowserServer().Route(
        "h5.qzone.qq.com", "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2",
        [album](const RecordedRequest &request) {
            const bool first = request.query.find("&start=0&") != std::string::npos;
            return Reply::Text(first ? "shine2_Callback({\"data\":{\"album\":[" + album + "]}})"
                                     : "shine2_Callback({})");
        });
    // Same shape for the photo list: one photo named "beach" on the first page.
    BrowserServer().Route(
        "h5.qzone.qq.com", "/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_photo_v2",
        [](const RecordedRequest &request) {
            const bool first = request.query.find("&start=0&") != std::string::npos;
            return Reply::Text(
                first
                    ? R"(shine4_Callback({"data":{"photos":[{"bheight" : 1, "rawurl" : "http:\/\/pics.qq.com\/1.jpg", "name" : "beach", "desc" : ""},]}}))"
                    : "shine4_Callback({})");
        });
    BrowserServer().Route("pics.qq.com", "/1.jpg", Reply::Text("\xFF\xD8picture", "image/jpeg"));

    StartWindow(false);
    // The ini is written after the window started, so the direct InitHiddenBrowser call is what
    // reads the switch.
    WriteFileBytes(appDir.File(QString::fromUtf8(kIniFileName)), "[set]\r\ninitWeb=1\r\n");
    window->InitHiddenBrowser();
    EXPECT_EQ(window->HiddenBrowser(), nullptr);
    // Without a browser the page window reports PAGE_CLOSED instead of timing out.
    EXPECT_EQ(OnWorker([this] { return window->OpenPageWindow(Url("/verify"), 1); }), int(PAGE_CLOSED));
    // Exactly one message, even after both the browser start and the page window failed.
    EXPECT_EQ(window->m_messages, QStringList({"电脑上没有查找到Edge浏览器，部分功能将受限制"}));

    TempDir saveDir;
    window->SetSaveFolder(saveDir.Path());
    window->m_pInput->setEditText(QStringLiteral("123456"));
    window->m_pSubType->setCurrentIndex(1);
    window->m_pFetch->click();
    ASSERT_TRUE(
        WaitUntil([this] { return !window->Engine().ThreadsBusy() && window->Engine().m_nListState == 0; }));
    ASSERT_EQ(window->Engine().m_pAlbums->Count(), 1);
    window->m_pSelectAll->click();
    window->m_pDownload->click();
    // Waits on the phase label, where the download reports its end.
    ASSERT_TRUE(
        WaitUntil([this] { return window->m_pPhase->text().startsWith(QStringLiteral("下载完毕")); }));
    QStringList saved;
    QDirIterator files(saveDir.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        saved.append(QFileInfo(files.next()).fileName());
    // The photo's list name "beach" becomes its file name.
    EXPECT_TRUE(saved.contains(QStringLiteral("beach.jpg"))) << saved.join(' ').toStdString();
    // Restores the environment so later tests in the process get a working web engine.
    if (helper.isEmpty())
        qunsetenv("QTWEBENGINE_PROCESS_PATH");
    else
        qputenv("QTWEBENGINE_PROCESS_PATH", helper);
}

// Each case gives a menu command, the input box text, whether the qzone sub type is chosen and the
// login mode, then the expected start page and whether a browser window opens. Only an all-digit
// box with the sub type reaches a user page; login mode 2 turns a window on.
TEST(LoginTargetTest, StartPagesAndWindowsOfTheLoginMenu)
{
    const struct {
        int command;
        const char *box;
        bool qzoneSubType;
        int loginMode;
        const char *url;
        bool browserWindow;
    } cases[] = {
        {32781, "12345", true, 0, "https://user.qzone.qq.com/12345", false},
        {32781, "12345a", true, 0, "https://user.qzone.qq.com/", false},
        {32781, "12345", false, 0, "https://user.qzone.qq.com/", false},
        {32781, "", true, 0, "https://qzone.qq.com/", false},
        {32795, "abc", true, 0, "about:blank", false},
        {32795, "http://example.org/login", true, 0, "http://example.org/login", false},
        {32795, "abc", true, 2, "about:blank", true},
        {32794, "", true, 0, "https://weibo.com/login.php", true},
        {32794, "https://weibo.com/u/1", true, 0, "https://weibo.com/u/1", true},
        {32790, "", true, 0, "", true},
        {32793, "x", true, 0, "https://www.moko.cc/jsps/common/login.jsp?tourl=https%3A//www.moko.cc/",
         false},
        {32815, "", true, 0, "https://passport.hupu.com/login", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.box);
        const LoginTarget target =
            LoginTargetFor(c.command, QString::fromUtf8(c.box), c.qzoneSubType, c.loginMode);
        EXPECT_EQ(target.m_strUrl, QString::fromUtf8(c.url));
        EXPECT_EQ(target.m_bBrowserWindow, c.browserWindow);
    }
}

TEST(LoginWindowTest, OpenNavigatesTypedAddresses)
{
    EXPECT_EQ(CDlgWeb::OpenAddress(QStringLiteral(" Abc/d ")), QStringLiteral("http://Abc/d"));
    EXPECT_EQ(CDlgWeb::OpenAddress(QStringLiteral("HTTPS://x")), QStringLiteral("HTTPS://x"));
    EXPECT_EQ(CDlgWeb::OpenAddress(QStringLiteral("about:blank")), QStringLiteral("about:blank"));
}

} // namespace
