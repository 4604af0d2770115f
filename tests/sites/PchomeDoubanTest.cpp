// Site 10's list fetch against the fixture server: Douban addresses go to
// Douban, any other to PChome, and input that is no address to neither.
#include "PagedAlbumsTest.h"

#include <gtest/gtest.h>

#include <string>

namespace fixture {
namespace {

constexpr int kPchomeDouban = 10;

using PchomeDoubanTest = PagedAlbumsTest;

TEST_F(PchomeDoubanTest, InputWithoutWebAddressGetsTheDispatcherMessage)
{
    ExpectDispatcherMessage(kPchomeDouban);
}

TEST_F(PchomeDoubanTest, DoubanAddressesGoToDoubanAndAnyOtherToPchome)
{
    const struct {
        const char *input;
        std::string target; // host and target of the first request
        int subType;
    } cases[] = {
        {"https://www.douban.com/photos/album/5?start=18", "www.douban.com/photos/album/5/", 1},
        {"https://movie.douban.com/subject/42/photos?type=S", "movie.douban.com/subject/42/photos/", 2},
        {"https://photo.pchome.com.tw/alice", "photo.pchome.com.tw/alice*1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        server->ClearRequests();
        FetchList(QString::fromUtf8(c.input), kPchomeDouban, -1);
        ASSERT_FALSE(Targets().empty());
        EXPECT_EQ(Targets()[0], c.target);
        EXPECT_EQ(engine->m_nSubType, c.subType);
    }
}

} // namespace
} // namespace fixture
