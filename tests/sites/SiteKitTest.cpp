// The adapters' toolkit: the request builder and the paging loop, against
// the loopback server.
#include "SiteKit.h"
#include "SiteContext.h"
#include "SiteTest.h"

namespace fixture {
namespace {

const char kHost[] = "pages.example.com";

QString PageAddress(const char *path)
{
    return QStringLiteral("http://%1%2").arg(QLatin1String(kHost), QLatin1String(path));
}

class SiteKitTest : public SiteTest {
protected:
    // One album per "<a>name</a>" of the page.
    PageVerdict AddAlbumsOf(QString &text)
    {
        // Each piece after "<a>", cut at "</a>", becomes one album whose name and address are the
        // same text. The verdict asks for more pages while the text holds "next" and carries the
        // text between "cursor=" and ";" as the cursor. For example, "<a>p1</a> next" adds album
        // p1 and goes on.
        SiteContext site(*engine);
        for (QString piece : PiecesAfter(text, QStringLiteral("<a>"))) {
            AlbumEntry album;
            album.m_strName = Before(piece, "</a>");
            album.m_strUrl = album.m_strName;
            site.AddAlbum(album);
        }
        return {text.contains(QLatin1String("next")), Value(text, "cursor=", ";")};
    }

    Paging NumberedPages()
    {
        Paging paging;
        // The cursor is ignored and the page number goes into the query, so page 2 is requested as
        // "/list?page=2".
        paging.m_address = [](int page, const QString &) {
            return PageAddress("/list") + QStringLiteral("?page=%1").arg(page);
        };
        paging.m_read = [this](int, QString &text) { return AddAlbumsOf(text); };
        return paging;
    }

    // The returned count is what the tests compare with the number of pages read.
    int Read(const Paging &paging)
    {
        SiteContext site(*engine);
        return ReadPages(site, paging);
    }
};

TEST(SiteKitText, BeforeKeepsAllWhenTheMarkerIsMissing)
{
    EXPECT_EQ(Before(QStringLiteral("a/b/c"), "/"), "a");
    EXPECT_EQ(Before(QStringLiteral("abc"), "/"), "abc");
    EXPECT_EQ(Before(QStringLiteral("/abc"), "/"), "");
}

TEST_F(SiteKitTest, PagesEndAtTheEndMarkerOrAFailedPage)
{
    server->Route(kHost, "/list", [](const RecordedRequest &request) {
        // For the query "page=3", the text after '=' is "3".
        const std::string page = request.query.substr(request.query.find('=') + 1);
        if (page == "3")
            return Reply::Text("<a>c</a>"); // no "next": the family's end
        return Reply::Text("<a>p" + page + "</a> next");
    });
    // Pages 1 and 2 say "next" and page 3 does not, so three pages are read with one album each.
    EXPECT_EQ(Read(NumberedPages()), 3);
    EXPECT_EQ(AlbumCount(), 3);

    // The album list outlives a read, so it is emptied before the next scenario counts albums.
    engine->m_pAlbums->Clear();
    // A 404 on page 1 counts as a failed page: no pages and no albums.
    server->Route(kHost, "/list", Reply{.status = 404, .reason = "Not Found"});
    EXPECT_EQ(Read(NumberedPages()), 0);
    EXPECT_EQ(AlbumCount(), 0);
}

// A site that answers every page with its last one, a page that adds
// nothing, or the same cursor again: each ends the list, once.
TEST_F(SiteKitTest, PagesThatBringNothingNewEndTheList)
{
    const struct {
        const char *name;
        std::function<Reply(const RecordedRequest &)> reply;
        bool endWhenNothingAdded;
        int pages, albums;
    } cases[] = {
        {"repeated page", [](const RecordedRequest &) { return Reply::Text("<a>same</a> next"); }, true, 1,
         1},
        {"empty page",
         [](const RecordedRequest &r) {
             // Page 1 adds "one". Page 2 says "next" but holds no "<a>", so with
             // end-when-nothing-added it stops the list after two pages.
             return Reply::Text(r.query == "page=1" ? "<a>one</a> next" : "next, page " + r.query);
         },
         true, 2, 1},
        {"same cursor",
         [](const RecordedRequest &r) { return Reply::Text("<a>" + r.query + "</a> next cursor=c1;"); },
         false, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        engine->m_pAlbums->Clear();
        server->Route(kHost, "/list", c.reply);
        Paging paging = NumberedPages();
        // The flag is set per case after NumberedPages, which leaves it at its default.
        paging.m_bEndWhenNothingAdded = c.endWhenNothingAdded;
        EXPECT_EQ(Read(paging), c.pages);
        EXPECT_EQ(AlbumCount(), c.albums);
    }
}

TEST_F(SiteKitTest, TheStopButtonEndsThePaging)
{
    server->Route(kHost, "/list",
                  [](const RecordedRequest &r) { return Reply::Text("<a>" + r.query + "</a> next"); });
    Paging paging = NumberedPages();
    paging.m_read = [this](int page, QString &text) {
        const PageVerdict verdict = AddAlbumsOf(text);
        // The stop is raised inside page 2's read, after its albums were added.
        if (page == 2)
            engine->m_nListState = LIST_STOP;
        return verdict;
    };
    EXPECT_EQ(Read(paging), 2);
    // Only two requests prove that page 3 was never fetched.
    EXPECT_EQ(server->RequestsTo("/list").size(), 2u);
}

TEST_F(SiteKitTest, RequestStepsMakeTheHeaderLines)
{
    server->Route(kHost, "/page", Reply::Text("<a>x</a>"));
    QString text;
    // Attempts(3, 10) is read back below as m_nAttempts and m_nRetryDelay on the request's Http
    // settings.
    const PageRequest request = PageRequest(PageAddress("/page"))
                                    .Referer(QStringLiteral("http://from.example/"))
                                    .Gzip()
                                    .Header(QStringLiteral("X-Test: 1"))
                                    .Post("a=1")
                                    .Attempts(3, 10);
    ASSERT_TRUE(request.Fetch(text));
    EXPECT_EQ(text, "<a>x</a>");
    const std::vector<RecordedRequest> seen = server->RequestsTo("/page");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "a=1");
    EXPECT_EQ(seen[0].Header("Referer"), "http://from.example/");
    EXPECT_EQ(seen[0].Header("X-Test"), "1");
    // Only the presence of "gzip" is checked, not the whole header value.
    EXPECT_NE(seen[0].Header("Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(request.Http().m_nAttempts, 3);
    EXPECT_EQ(request.Http().m_nRetryDelay, 10);
    // Without a browser there are no browser cookies, and the store's stay.
    SiteContext site(*engine);
    // A request given BrowserCookies adds no fetch flags when no browser is present.
    EXPECT_EQ(PageRequest(PageAddress("/page")).BrowserCookies(site).FetchFlags(), 0u);
}

} // namespace
} // namespace fixture
