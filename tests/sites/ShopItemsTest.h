// What the shops' tests share: the list fetch as the button starts it, the
// site's option bits, and the item page request every shop sends.
#pragma once

#include "PageReplies.h"
#include "ShopItems.h"
#include "SiteContext.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <string>

namespace fixture {

constexpr int kShops = 11;
constexpr int kZol = 9;
constexpr int kJd = 16;

inline const QString kBrowserNeeded =
    QStringLiteral("这个网站的页面要在内嵌浏览器里打开，终端版没有浏览器，请用桌面程序 gleaner 下载。");

class ShopItemsTest : public SiteTest {
protected:
    QStringList JobHeaders() const { return engine->m_job.m_arrHeaders; }
    // A list fetch as the button starts it: on an empty album list.
    void Fetch(const QString &input, int site)
    {
        engine->m_pAlbums->Clear();
        FetchList(input, site, -1);
    }

    quint16 &Options(int site) { return engine->m_settings.m_rules[size_t(site)].m_nOptions; }

    // The item page the list fetch kept for the photo listing.
    QString &ItemPage() { return SiteContext(*engine).Family<shop::ItemState>().m_strPage; }

    // Every item page request: gzip, Chinese, and the item as Referer.
    static void ExpectItemRequest(const RecordedRequest &request, const std::string &referer)
    {
        SCOPED_TRACE(request.target);
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
        EXPECT_EQ(request.Header("Referer"), referer);
    }
};

} // namespace fixture
