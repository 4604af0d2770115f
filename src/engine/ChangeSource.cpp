#include "ChangeSource.h"

#include "ListDispatch.h"

#include <initializer_list>

namespace {

struct DetectRow {
    std::initializer_list<const char *> m_domains; // any one of them
    int m_nSite;
};

// Tested in order; a domain counts when it occurs after the first character.
// "tmall.com/", "douban.com/" and "weibo.com/" need the slash so that a
// mention inside a query does not count.
const DetectRow kRows[] = {
    {{"baidu.com"}, 1},
    {{"163.com"}, 2},
    {{"renren.com"}, 3},
    {{"sina.com"}, 4},
    {{"weibo.com/"}, 4},
    {{"instagram.com"}, 5},
    {{"poco.cn"}, 6},
    {{"yupoo.com"}, 7},
    {{"x.yupoo.com"}, 7},
    {{"51.com"}, 8},
    {{"pchome.com.tw"}, 10},
    {{"douban.com/"}, 10},
    {{"taobao.com", "tmall.com/", "1688.com", "alibaba.com", "aliexpress.com"}, 11},
    {{"moko.cc"}, 12},
    {{"babytree.com"}, 13},
    {{"pconline.com.cn"}, 14},
    {{"hupu.com"}, 15},
    {{"jd.com", "zol.com.cn", "jd.hk"}, 16},
    {{"szwego.com"}, 17},
    {{"huaban.com", "duitang.com"}, 18},
    {{"lofter.com"}, 19},
    {{".topit."}, 20},
};

bool Contains(const QString &input, const char *domain)
{
    return FoundAfterStart(input, QString::fromUtf8(domain));
}

SourceChoice QqChoice(const QString &input)
{
    if (Contains(input, "//t.qq.com"))
        return {0, 2};
    if (Contains(input, "qun.qzone.qq.com") || Contains(input, "qun.qq.com"))
        return {0, 1};
    return {0, 0};
}

} // namespace

SourceChoice DetectSource(const QString &input, int currentSite)
{
    if (!HasWebAddress(input))
        return {currentSite, -1};
    if (Contains(input, "qq.com/") && !Contains(input, "163.com/"))
        return QqChoice(input);
    for (const DetectRow &row : kRows)
        for (const char *domain : row.m_domains)
            if (Contains(input, domain))
                return {row.m_nSite, -1};
    return currentSite == 0 ? QqChoice(input) : SourceChoice{currentSite, -1};
}
