// Site 0's case of the list fetch: which operation the input reaches, how
// the input is cut, the messages for nothing found and the moods album.
#include "SiteTest.h"

using namespace fixture;

namespace {

constexpr char kUserHost[] = "user.qzone.qq.com";
constexpr char kRoutePath[] = "/proxy/domain/route.store.qq.com/GetRoute";
constexpr char kListPath[] = "/proxy/domain/alist.photo.qq.com/fcgi-bin/fcg_list_album_v3";

const std::string kRoute =
    R"({"idcno":"7","default":"sz","sz":{"nu":"sz.photo.qq.com","p":"sznewp.photo.qq.com",)"
    R"("s":"sz.photo.qq.com"}})";

std::string AlbumPage(int albums)
{
    std::string page = R"(shine5_Callback({"code":0,"data":{"albumListModeSort":[)";
    for (int i = 0; i < albums; ++i)
        page += R"({"id" : "V)" + std::to_string(i) + R"(", "name" : "album )" + std::to_string(i)
                + R"(", "pre" : "http:\/\/p.qpic.cn\/a", "priv" : 1, "total" : 3, "x" : 0},)";
    return page + "]}})";
}

class QqListCaseTest : public SiteTest {
protected:
    // The current list answers with `albums` albums on its first page.
    void ServeQzone(int albums)
    {
        server->Route(kUserHost, kRoutePath, Reply::Text(kRoute));
        server->Route(kUserHost, kListPath, [albums](const RecordedRequest &request) {
            const bool first = request.query.find("pageStart=0&") != std::string::npos;
            return Reply::Text(AlbumPage(first ? albums : 0));
        });
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }
};

TEST_F(QqListCaseTest, InputThatIsNotAQqNumberAsksForOneAndFetchesNothing)
{
    for (const char *input : {"12345abc", "someone", "http://user.qzone.qq.com/abc/main"}) {
        host.m_bCtrl = true; // not even the moods album
        FetchList(QString::fromUtf8(input));
        EXPECT_EQ(host.Messages().last(), QStringLiteral("请直接输入QQ号进行下载")) << input;
        EXPECT_EQ(AlbumCount(), 0) << input;
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
    }
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(QqListCaseTest, QzoneAlbumsEndWithTheMoodsAlbum)
{
    ServeQzone(2);
    FetchList(QStringLiteral("  https://user.qzone.qq.com/12345/main?x=1 "));
    ASSERT_EQ(Names(), QStringList({QStringLiteral("album 0"), QStringLiteral("album 1"),
                                    QStringLiteral("说说里的图片")}));
    const AlbumEntry &mood = Album(2);
    EXPECT_EQ(mood.m_strUrl,
              QStringLiteral("https://user.qzone.qq.com/proxy/domain/taotao.qq.com/cgi-bin/"
                             "emotion_cgi_msglist_v6?uin=12345&inCharset=utf-8&outCharset=utf-8"
                             "&hostUin=12345&notice=0&sort=0"));
    EXPECT_EQ(mood.m_strCoverUrl, QStringLiteral("123"));
    EXPECT_EQ(mood.m_nPicCount, -1);
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("12345\\"));
    EXPECT_EQ(engine->m_nSubType, 0);
    EXPECT_TRUE(host.Messages().isEmpty());
    EXPECT_EQ(QueryValue(server->RequestsTo(kListPath).at(0), "hostUin"), "12345");
    EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共3个"));
}

TEST_F(QqListCaseTest, NothingFoundShowsTheReasonsAndCtrlStillAddsTheMoodsAlbum)
{
    ServeQzone(0);
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("没有获取到相册，原因如下：")));
    // The legacy list was asked after the current one found nothing.
    EXPECT_FALSE(server->RequestsTo("/fcgi-bin/fcg_list_album_v2").empty());

    host.m_bCtrl = true;
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("说说里的图片")});
}

TEST_F(QqListCaseTest, AServerErrorIsNamedInsteadOfTheLoginHint)
{
    server->Route(kUserHost, kRoutePath, Reply::Text(kRoute));
    Reply unavailable = Reply::Text("<html>Service Unavailable</html>");
    unavailable.status = 503;
    server->Route(kUserHost, kListPath, unavailable);
    server->Route("*", "/fcgi-bin/fcg_list_album_v2", unavailable);
    FetchList(QStringLiteral("12345"));
    EXPECT_EQ(AlbumCount(), 0);
    ASSERT_EQ(host.Messages().size(), 1) << host.Messages().join("|").toStdString();
    EXPECT_TRUE(host.Messages()[0].startsWith(QStringLiteral("获取相册列表失败：HTTP 503: http")))
        << host.Messages()[0].toStdString();
    EXPECT_FALSE(host.Messages()[0].contains('?')); // the query's tokens stay out
}

TEST_F(QqListCaseTest, GroupAddressIsCutToTheGroupNumber)
{
    FetchList(QStringLiteral("http://qun.qzone.qq.com/group#!/123456/photo?x"), 0, 1);
    const auto requests = server->RequestsTo("/proxy/domain/u.photo.qzone.qq.com/cgi-bin/upp/qun_list_album_v2");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(QueryValue(requests[0], "qunId"), "123456");
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("123456\\"));
    EXPECT_EQ(engine->m_nSubType, 1);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("你要下载的QQ群")));
}

TEST_F(QqListCaseTest, TencentWeiboAddressWinsOverTheGroupChoice)
{
    FetchList(QStringLiteral("http://t.qq.com/someone?preview"), 0, 1);
    EXPECT_FALSE(server->RequestsTo("/app/qzphoto/someone").empty());
    EXPECT_EQ(engine->m_strParam2, QStringLiteral("someone"));
    EXPECT_EQ(engine->m_strSaveSubDir, QStringLiteral("someone\\"));
    EXPECT_EQ(engine->m_nSubType, 2);
    ASSERT_EQ(host.Messages().size(), 1);
    EXPECT_TRUE(host.Messages()[0].contains(QStringLiteral("腾讯微博")));
}

} // namespace
