// What the tests of the sites whose albums are plain paged pages (ZOL users,
// PChome, Moko) share: the requests' hosts and targets, the checks every
// page request passes, and the list fetch's answers to input that lists
// nothing.
#pragma once

#include "PageReplies.h"
#include "SiteTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fixture {

inline const QString kNoAddressMessage =
    QStringLiteral("请输入对方相册主页的网址（以http://或https://开头），再点获取相册");

class PagedAlbumsTest : public SiteTest {
protected:
    QStringList JobHeaders() const { return engine->m_job.m_arrHeaders; }

    QStringList AlbumNames() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const RecordedRequest &request : server->Requests())
            targets.push_back(request.host + request.target);
        return targets;
    }

    // Every page request of these families: TLS, gzip asked for, no Referer.
    void ExpectPageRequests() const
    {
        for (const RecordedRequest &request : server->Requests()) {
            SCOPED_TRACE(request.target);
            EXPECT_TRUE(request.tls);
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
            EXPECT_FALSE(request.HasHeader("Referer"));
        }
    }

    // Input that is no web address gets the dispatcher's message and no
    // request.
    void ExpectDispatcherMessage(int site)
    {
        FetchList(QStringLiteral("alice"), site, -1);
        EXPECT_EQ(host.Messages(), QStringList({kNoAddressMessage}));
        EXPECT_EQ(AlbumCount(), 0);
        EXPECT_EQ(host.StatusTexts(LABEL_PHASE).last(), QStringLiteral("获取相册列表完成，共0个"));
        EXPECT_TRUE(server->Requests().empty());
    }

    struct InputCase {
        const char *input;
        std::string target; // host and target of the first request
        int subType;
    };

    // Each input is cut to the one page its list fetch asks for; with
    // nothing there, nothing is listed.
    void ExpectInputsCut(int site, const std::vector<InputCase> &cases)
    {
        for (const InputCase &c : cases) {
            SCOPED_TRACE(c.input);
            server->ClearRequests();
            FetchList(QString::fromUtf8(c.input), site, -1);
            const std::vector<std::string> targets = Targets();
            ASSERT_EQ(targets.size(), 1u);
            EXPECT_EQ(targets[0], c.target);
            EXPECT_EQ(engine->m_nSubType, c.subType);
            EXPECT_EQ(AlbumCount(), 0);
        }
    }

    // A list whose every page is the same: the site repeats its first page
    // for "<stem>1<suffix>", "<stem>2<suffix>", ... and read() lists it.
    struct RepeatedList {
        const char *list;
        const char *host;
        std::string stem, suffix;
        Reply page;
        std::function<QStringList()> read; // what got listed
        QStringList listed;
    };

    // Each list ends at the first repeat: its page's albums or pictures
    // once, after two requests. Later pages are there, so only the repeat
    // can end the list.
    void ExpectRepeatsEndTheLists(const std::vector<RepeatedList> &lists)
    {
        for (const RepeatedList &c : lists) {
            SCOPED_TRACE(c.list);
            for (int page = 1; page <= 10; ++page)
                server->Route(c.host, c.stem + std::to_string(page) + c.suffix, c.page);
            server->ClearRequests();
            EXPECT_EQ(c.read(), c.listed);
            EXPECT_EQ(server->Requests().size(), 2u);
        }
    }

    struct QuietEnd {
        const char *input;
        const char *host;
        const char *path;
        Reply reply;
    };

    // A failed or empty first page ends the list after its one request,
    // without a message.
    void ExpectListsEndQuietly(int site, const std::vector<QuietEnd> &cases)
    {
        for (const QuietEnd &c : cases) {
            SCOPED_TRACE(c.input);
            server->ClearRequests();
            server->Route(c.host, c.path, c.reply);
            FetchList(QString::fromUtf8(c.input), site, -1);
            EXPECT_EQ(AlbumCount(), 0);
            EXPECT_EQ(server->Requests().size(), 1u);
        }
        EXPECT_TRUE(host.Messages().isEmpty());
    }
};

} // namespace fixture
