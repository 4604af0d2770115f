#include "CookieStore.h"
#include "HttpClient.h"
#include "ServerTest.h"
#include "SmallDisk.h"
#include "WarningLog.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using fixture::Reply;

namespace {

// Cookies of equal path length may come in any order.
QStringList Sorted(const QString &cookies)
{
    QStringList pairs = cookies.split("; ", Qt::SkipEmptyParts);
    pairs.sort();
    return pairs;
}

class CookieStoreTest : public fixture::ServerTest {
protected:
    void SetCookies(const std::vector<std::string> &cookies)
    {
        Reply reply = Reply::Text("ok");
        for (const std::string &cookie : cookies)
            reply.headers.push_back({"Set-Cookie", cookie});
        server->Route("*", "/login", reply);
        server->Route("*", "/next", Reply::Text("ok"));
        HttpRequest request("https://www.example.com/login");
        HttpResponse response;
        ASSERT_TRUE(HttpFetch(response, request));
    }

    std::string CookieSentTo(const QString &url, unsigned flags = 0)
    {
        server->ClearRequests();
        HttpRequest request(url);
        HttpResponse response;
        EXPECT_TRUE(HttpFetch(response, request, flags));
        const auto seen = server->Requests();
        return seen.empty() ? "<none>" : seen.back().Header("Cookie");
    }
};

TEST_F(CookieStoreTest, ReplyCookiesAreSentWithTheNextRequest)
{
    SetCookies({"session=abc123; Path=/; Domain=example.com", "theme=dark"});
    EXPECT_EQ(Sorted(QString::fromStdString(CookieSentTo("https://www.example.com/next"))),
              QStringList({"session=abc123", "theme=dark"}));
    EXPECT_EQ(CookieSentTo("https://photo.example.com/next"), "session=abc123");
}

TEST_F(CookieStoreTest, NoCookiesFlagNeitherSendsNorStores)
{
    SetCookies({"session=abc123; Path=/"});
    EXPECT_EQ(CookieSentTo("https://www.example.com/next", HF_NO_COOKIES), "");
    Reply setter = Reply::Text("ok");
    setter.headers = {{"Set-Cookie", "other=1; Path=/"}};
    server->Route("*", "/setter", setter);
    HttpRequest request("https://www.example.com/setter");
    HttpResponse response;
    ASSERT_TRUE(HttpFetch(response, request, HF_NO_COOKIES));
    EXPECT_EQ(GetUrlCookies("https://www.example.com/"), "session=abc123");
}

TEST_F(CookieStoreTest, GetUrlCookiesMatchesDomainPathSecureAndExpiry)
{
    SetCookies({
        "wide=1; Path=/; Domain=example.com",
        "host=2; Path=/",
        "deep=3; Path=/albums",
        "safe=4; Path=/; Secure",
        "gone=5; Path=/; Expires=Thu, 01 Jan 2004 00:00:00 GMT",
        "later=6; Path=/; Max-Age=3600",
    });
    struct Case {
        const char *url;
        const char *cookies;
    } cases[] = {
        {"https://www.example.com/albums/1", "deep=3; wide=1; host=2; safe=4; later=6"},
        {"https://www.example.com/", "wide=1; host=2; safe=4; later=6"},
        {"http://www.example.com/albumsx", "wide=1; host=2; later=6"},
        {"http://img.example.com/albums", "wide=1"},
        {"http://example.org/", ""},
        {"not an address", ""},
    };
    for (const Case &c : cases) {
        const QString got = GetUrlCookies(c.url);
        // Longer paths come first.
        EXPECT_EQ(got.startsWith("deep"), QString(c.cookies).startsWith("deep")) << c.url;
        EXPECT_EQ(Sorted(got), Sorted(c.cookies)) << c.url;
    }
}

TEST_F(CookieStoreTest, CookieFileIsSavedForItsOwnerOnly)
{
    SetCookies({"keep=me; Path=/; Max-Age=3600", "session=s1; Path=/"});
    const QString path = CookieFilePath();
    ASSERT_TRUE(QFileInfo::exists(path));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const QByteArray saved = fixture::ReadFileBytes(path);
    EXPECT_TRUE(saved.contains("keep\tme"));
    EXPECT_TRUE(saved.contains("session\ts1"));
}

TEST_F(CookieStoreTest, SetUrlCookieAddsAHostCookieAndIgnoresEmptyText)
{
    EXPECT_FALSE(SetUrlCookie("https://huaban.example.com/boards/1/", ""));
    EXPECT_EQ(GetUrlCookies("https://huaban.example.com/"), "");
    EXPECT_TRUE(SetUrlCookie("https://huaban.example.com/boards/1/", "sid=42; path=/"));
    EXPECT_EQ(GetUrlCookies("https://huaban.example.com/"), "sid=42");
    server->Route("*", "/next", Reply::Text("ok"));
    EXPECT_EQ(CookieSentTo("https://huaban.example.com/next"), "sid=42");
}

TEST_F(CookieStoreTest, AFullDiskKeepsTheSavedCookiesAndSaysSoOnce)
{
    fixture::SmallDisk disk(QFileInfo(CookieFilePath()).absolutePath(), 64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString url = QStringLiteral("https://www.example.com/");
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(SetUrlCookie(url, QStringLiteral("c%1=value%1").arg(i)));
    const QByteArray saved = fixture::ReadFileBytes(CookieFilePath());
    ASSERT_TRUE(saved.contains("c299\tvalue299"));
    disk.Fill();
    fixture::WarningLog warnings;
    EXPECT_TRUE(SetUrlCookie(url, "late=1"));
    EXPECT_TRUE(SetUrlCookie(url, "later=2"));
    EXPECT_EQ(fixture::ReadFileBytes(CookieFilePath()), saved);
    ASSERT_EQ(warnings.Lines().size(), 1) << warnings.Lines().join('\n').toStdString();
    EXPECT_TRUE(warnings.Lines()[0].contains("cookies.txt")) << warnings.Lines()[0].toStdString();
    // The running program keeps every cookie.
    EXPECT_TRUE(GetUrlCookies(url).contains("later=2"));
}

} // namespace
