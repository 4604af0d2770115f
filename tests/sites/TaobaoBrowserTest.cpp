// Taobao items through the window's hidden browser, offscreen: the item
// page loads its interface replies and description by script, the list
// fetch captures them, and the download that starts by itself saves the
// main and description pictures.
#include "ShopItemsBrowserTest.h"
#include "SiteContext.h"
#include "Taobao.h"

using namespace fixture;

namespace {

using TaobaoBrowserTest = ShopItemsBrowserTest;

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

TEST_F(TaobaoBrowserTest, TaobaoItemFromItsCapturedInterfaceReplies)
{
    BrowserServer().Route("item.taobao.com", "/item.htm", Html(kTaobaoPage));
    BrowserServer().Route("item.taobao.com", "/h5/mtop.taobao.pcdetail.data.get/1.0/",
                          Reply::Text(kTaobaoDetail, "application/json"));
    BrowserServer().Route("h5api.m.taobao.com", "/h5/mtop.taobao.detail.getdesc/7.0/",
                          Reply::Text(kTaobaoDescription, "application/javascript"));
    for (const char *path : {"/imgextra/h1.jpg", "/imgextra/h2.jpg", "/imgextra/d1.jpg", "/imgextra/d2.jpg"})
        BrowserServer().Route("img.alicdn.com", path, Picture());

    ASSERT_NO_FATAL_FAILURE(
        FetchAndDownload(11, QStringLiteral("http://item.taobao.com/item.htm?id=123#detail")));
    const AlbumEntry &item = window->Engine().m_pAlbums->At(0);
    EXPECT_EQ(item.m_strName, QStringLiteral("碎花连衣裙"));
    EXPECT_EQ(item.m_strUrl, QStringLiteral("http://item.taobao.com/item.htm?id=123"));
    const auto page = BrowserServer().RequestsTo("/item.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front().query, "id=123");
    const QStringList saved = Saved();
    EXPECT_EQ(saved.size(), 4) << saved.join(' ').toStdString();
    for (const char *name : {"主图_001", "主图_002", "描述_001.jpg", "描述_002.jpg"})
        EXPECT_TRUE(std::any_of(saved.begin(), saved.end(),
                                [name](const QString &path) {
                                    return path.startsWith(QStringLiteral("淘宝/小雨的店/碎花连衣裙/")
                                                           + QString::fromUtf8(name));
                                }))
            << name << " in " << saved.join(' ').toStdString();

    // Main pictures only: the description is not waited for, and the item
    // is still listed.
    window->Engine().m_settings.m_rules[11].m_nOptions |= OPT_MAIN_PICS_ONLY;
    TempDir second;
    window->SetSaveFolder(second.Path());
    ASSERT_NO_FATAL_FAILURE(FetchAndDownload(11, QStringLiteral("http://item.taobao.com/item.htm?id=123")));
    EXPECT_TRUE(SiteContext(window->Engine()).Family<TaobaoState>().m_strDescription.isEmpty());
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
    BrowserServer().Route(
        "item.taobao.com", "/h5/mtop.taobao.pcdetail.data.get/1.0/",
        Reply::Text(
            R"({"api":"mtop.taobao.pcdetail.data.get","data":{},"ret":["FAIL_SYS_SESSION_EXPIRED::Session过期"]})",
            "application/json"));
    window->m_messages.clear();
    window->m_pInput->setEditText(QStringLiteral("http://item.taobao.com/item.htm?id=123"));
    window->m_pFetch->click();
    ASSERT_TRUE(WaitUntil(
        [this] { return !window->Engine().ThreadsBusy() && window->Engine().m_nListState == 0; }, 60000));
    EXPECT_EQ(window->Engine().m_pAlbums->Count(), 0);
    ASSERT_FALSE(window->m_messages.isEmpty());
    EXPECT_TRUE(window->m_messages.front().contains(QStringLiteral("登录菜单")))
        << window->m_messages.join('|').toStdString();
}

} // namespace
