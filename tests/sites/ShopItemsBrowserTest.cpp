// Taobao and JD items through the window's hidden browser, offscreen: the
// item pages load their interface replies and descriptions by script, the
// list fetch captures them, and the download that starts by itself saves
// the main and description pictures.
#include "BrowserWindowTest.h"
#include "StringCtrl.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>

using namespace fixture;

namespace {

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "picture";

Reply Html(const std::string &html)
{
    return Reply::Text(html, "text/html; charset=utf-8");
}

Reply Picture()
{
    return Reply::Text(kJpeg, "image/jpeg");
}

class ShopItemsBrowserTest : public BrowserWindowTest {
protected:
    void SetUp() override
    {
        BrowserWindowTest::SetUp();
        // The item pages write their descriptions in late, by script.
        SetRealWaitCap(100);
        StartWindow();
        window->SetSaveFolder(saveDir.Path());
    }

    // The list fetch as the user starts it; a single item then downloads
    // by itself.
    void FetchAndDownload(int site, const QString &input)
    {
        ASSERT_NO_FATAL_FAILURE(Fetch(site, input));
        ASSERT_EQ(window->Engine().m_pAlbums->Count(), 1) << window->m_messages.join('|').toStdString();
        ASSERT_TRUE(WaitUntil([this] { return window->m_pPhase->text() == QStringLiteral("下载完毕"); }, 60000));
    }

    // Saved files, as paths below the save folder.
    QStringList Saved() const
    {
        QStringList saved;
        QDirIterator files(saveDir.Path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The engine's own marker of each album folder.
            if (!path.endsWith(QLatin1String("/pic.kro")))
                saved.append(path.mid(saveDir.Path().size() + 1));
        }
        saved.sort();
        return saved;
    }

    TempDir saveDir;
};

// The item page asks for its detail with fetch() and for its description
// with a script tag, as the shop's own pages do.
const char kTaobaoPage[] = R"(<html><body><div id="root">加载中</div><script>
fetch('/h5/mtop.taobao.pcdetail.data.get/1.0/?jsv=2.7.2&api=mtop.taobao.pcdetail.data.get&data=%7B%22id%22%3A%22123%22%7D')
  .then(r => r.text()).then(t => { document.getElementById('root').textContent = 'ok'; });
</script><script src="http://h5api.m.taobao.com/h5/mtop.taobao.detail.getdesc/7.0/?data=%7B%22id%22%3A%22123%22%7D&callback=mtopjsonp2"></script>
</body></html>)";

const char kTaobaoDetail[] =
    R"({"api":"mtop.taobao.pcdetail.data.get","data":{"seller":{"shopName":"小雨的店"},)"
    R"("item":{"title":"碎花连衣裙","images":["//img.alicdn.com/small.jpg"]},)"
    R"("componentsVO":{"headImageVO":{"images":["http://img.alicdn.com/imgextra/h1.jpg","http://img.alicdn.com/imgextra/h2.jpg"]}}},)"
    R"("ret":["SUCCESS::调用成功"]})";

const char kTaobaoDescription[] =
    R"(mtopjsonp2({"data":{"components":{"componentData":{"desc_richtext_pc":{"model":{"text":)"
    R"("<p><img src=\"http://img.alicdn.com/imgextra/d1.jpg\" /><img src=\"http://img.alicdn.com/imgextra/d2.jpg\"></p>"}}}}}}))";

TEST_F(ShopItemsBrowserTest, TaobaoItemFromItsCapturedInterfaceReplies)
{
    BrowserServer().Route("item.taobao.com", "/item.htm", Html(kTaobaoPage));
    BrowserServer().Route("item.taobao.com", "/h5/mtop.taobao.pcdetail.data.get/1.0/",
                          Reply::Text(kTaobaoDetail, "application/json"));
    BrowserServer().Route("h5api.m.taobao.com", "/h5/mtop.taobao.detail.getdesc/7.0/",
                          Reply::Text(kTaobaoDescription, "application/javascript"));
    for (const char *path : {"/imgextra/h1.jpg", "/imgextra/h2.jpg", "/imgextra/d1.jpg", "/imgextra/d2.jpg"})
        BrowserServer().Route("img.alicdn.com", path, Picture());

    ASSERT_NO_FATAL_FAILURE(FetchAndDownload(11, QStringLiteral("http://item.taobao.com/item.htm?id=123#detail")));
    const AlbumEntry &item = window->Engine().m_pAlbums->At(0);
    EXPECT_EQ(item.m_strName, QStringLiteral("碎花连衣裙"));
    EXPECT_EQ(item.m_strUrl, QStringLiteral("http://item.taobao.com/item.htm?id=123"));
    const auto page = BrowserServer().RequestsTo("/item.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front().query, "id=123");
    const QStringList saved = Saved();
    EXPECT_EQ(saved.size(), 4) << saved.join(' ').toStdString();
    for (const char *name : {"主图_001", "主图_002", "描述_001.jpg", "描述_002.jpg"})
        EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [name](const QString &path) {
            return path.startsWith(QStringLiteral("淘宝/小雨的店/碎花连衣裙/") + QString::fromUtf8(name));
        })) << name << " in " << saved.join(' ').toStdString();

    // Main pictures only: the description is not waited for, and the item
    // is still listed.
    window->Engine().m_settings.m_rules[11].m_nOptions |= OPT_MAIN_PICS_ONLY;
    TempDir second;
    window->SetSaveFolder(second.Path());
    ASSERT_NO_FATAL_FAILURE(FetchAndDownload(11, QStringLiteral("http://item.taobao.com/item.htm?id=123")));
    EXPECT_TRUE(window->Engine().m_strParam2.isEmpty());
    QStringList mainOnly;
    QDirIterator files(second.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        mainOnly.append(QFileInfo(files.next()).fileName());
    mainOnly.removeAll(QStringLiteral("pic.kro"));
    mainOnly.sort();
    ASSERT_EQ(mainOnly.size(), 2) << mainOnly.join(' ').toStdString();
    EXPECT_TRUE(mainOnly[0].startsWith(QStringLiteral("主图_001")));
    EXPECT_TRUE(mainOnly[1].startsWith(QStringLiteral("主图_002")));

    // A session the shop does not accept: its reply names no item; the
    // user is sent to the login menu and nothing is listed.
    BrowserServer().Route("item.taobao.com", "/h5/mtop.taobao.pcdetail.data.get/1.0/",
                          Reply::Text(R"({"api":"mtop.taobao.pcdetail.data.get","data":{},"ret":["FAIL_SYS_SESSION_EXPIRED::Session过期"]})",
                                      "application/json"));
    window->m_messages.clear();
    window->m_pInput->setEditText(QStringLiteral("http://item.taobao.com/item.htm?id=123"));
    window->m_pFetch->click();
    ASSERT_TRUE(WaitUntil([this] { return !window->Engine().ThreadsBusy() && window->Engine().m_nListState == 0; },
                          60000));
    EXPECT_EQ(window->Engine().m_pAlbums->Count(), 0);
    ASSERT_FALSE(window->m_messages.isEmpty());
    EXPECT_TRUE(window->m_messages.front().contains(QStringLiteral("登录菜单"))) << window->m_messages.join('|').toStdString();
}

// JD writes its description in later; the page is read once "商品介绍" is
// there and the loading note gone.
const char kJdPage[] = R"(<html><body>
<div class="sku-name"><img src="/badge.png" alt="">JD 保温杯</div>
<div id="choose-attr-1" class="summary-stock">
<div class="item selected" data-sku="100" data-value="白色"><a href="#">白色</a></div>
<div class="item" data-sku="200" data-value="黑色"><a href="#">黑色</a></div>
</div><a class="btn-append" href="#">加入购物车</a>
<div class="spec-items"><ul class="lh">
<li><img alt="" src="//img14.360buyimg.com/n5/s54x54_jfs/t1/w1.jpg" width="54"></li>
<li><img alt="" src="//img14.360buyimg.com/n5/jfs/t1/shared.jpg" width="54"></li>
</ul></div>
<div id="detail"><div id="intro">商品介绍加载中...</div></div>
<script>
fetch('/desc/100.html').then(r => r.text()).then(t => {
  setTimeout(() => { document.getElementById('detail').innerHTML = t; }, 100);
});
</script></body></html>)";

const char kJdDescription[] =
    R"(<div class="tab">商品介绍</div><div id="J-detail-content"><p>)"
    R"(<img data-lazyload="//img30.360buyimg.com/sku/d1.jpg" src="//misc.360buyimg.com/blank.gif"></p></div>)";

const char kJdBlackPage[] = R"(<html><body><div class="sku-name">JD 保温杯 黑色</div>
<ul class="spec-items"><li><img alt="" src="//img14.360buyimg.com/n5/jfs/t1/b1.jpg" width="54"></li>
<li><img alt="" src="//img14.360buyimg.com/n5/jfs/t1/shared.jpg" width="54"></li></ul></body></html>)";

TEST_F(ShopItemsBrowserTest, JdItemReadFromTheRenderedPageWithItsVariants)
{
    BrowserServer().Route("item.jd.com", "/100.html", Html(kJdPage));
    BrowserServer().Route("item.jd.com", "/desc/100.html", Html(kJdDescription));
    BrowserServer().Route("item.jd.com", "/200.html", Reply::Text(TextToGbk(QString::fromUtf8(kJdBlackPage)).toStdString()));
    for (const char *path : {"/n12/jfs/t1/w1.jpg", "/n12/jfs/t1/shared.jpg", "/n12/jfs/t1/b1.jpg"})
        BrowserServer().Route("img14.360buyimg.com", path, Picture());
    BrowserServer().Route("img30.360buyimg.com", "/sku/d1.jpg", Picture());

    ASSERT_NO_FATAL_FAILURE(FetchAndDownload(16, QStringLiteral("http://item.jd.com/100.html")));
    EXPECT_EQ(window->Engine().m_pAlbums->At(0).m_strName, QStringLiteral("JD 保温杯"));
    const QStringList expected = {"京东/JD 保温杯/描述_001.jpg", "京东/JD 保温杯/白色_主图_001.jpg",
                                  "京东/JD 保温杯/白色_主图_002.jpg", "京东/JD 保温杯/黑色_主图_001.jpg"};
    EXPECT_EQ(Saved(), expected) << Saved().join(' ').toStdString();
    // The variant page is fetched by the download with the item as Referer;
    // the item's own page only by the browser.
    const auto black = BrowserServer().RequestsTo("/200.html");
    ASSERT_EQ(black.size(), 1u);
    EXPECT_TRUE(black[0].tls);
    EXPECT_EQ(black[0].Header("Referer"), "http://item.jd.com/100.html");
    EXPECT_EQ(black[0].Header("Accept-Language"), "zh-cn");
    const auto picture = BrowserServer().RequestsTo("/n12/jfs/t1/b1.jpg");
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].Header("Referer"), "https://item.jd.com/200.html");
    // What the browser showed is left in log2.err.
    const QByteArray dump = ReadFileBytes(appDir.File(QStringLiteral("log2.err")));
    ASSERT_GE(dump.size(), 2);
    EXPECT_EQ(dump.left(2), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t *>(dump.constData() + 2), (dump.size() - 2) / 2)
                    .contains(QStringLiteral("J-detail-content")));
}

} // namespace
