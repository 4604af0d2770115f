// The fixture of site 1's tests (Baidu albums and Tieba): the list fetch as
// the button runs it, albums as a list fetch leaves them, and what every
// request of the site looks like.
#pragma once

#include "SiteTest.h"

#include <string>
#include <vector>

namespace fixture {

inline Reply Failure()
{
    Reply reply;
    reply.status = 500;
    reply.reason = "Server Error";
    return reply;
}

class BaiduSiteTest : public SiteTest {
protected:
    // As the list-fetch button does: a fresh list each time.
    void Fetch(const QString &input)
    {
        engine->m_pAlbums->Clear();
        FetchList(input, 1, -1);
    }

    int AddTestAlbum(const QString &name, const QString &url, int pictures = -1)
    {
        AlbumEntry album;
        album.m_strName = name;
        album.m_strUrl = url;
        album.m_nPicCount = pictures;
        engine->AddAlbum(album);
        return AlbumCount() - 1;
    }

    void UseSubType(int subType)
    {
        engine->m_nSite = 1;
        engine->m_nSubType = subType;
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < AlbumCount(); ++i)
            names.append(Album(i).m_strName);
        return names;
    }

    std::vector<std::string> Values(const char *path, const char *key) const
    {
        std::vector<std::string> values;
        for (const RecordedRequest &request : server->RequestsTo(path))
            values.push_back(QueryValue(request, QString::fromLatin1(key)));
        return values;
    }

    // Every request of the family is a GET that accepts compressed replies.
    void ExpectFamilyRequests() const
    {
        const auto requests = server->Requests();
        ASSERT_FALSE(requests.empty());
        for (const RecordedRequest &request : requests) {
            EXPECT_EQ(request.method, "GET") << request.target;
            EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate") << request.target;
            EXPECT_FALSE(request.tls) << request.target;
        }
    }

    QString LastStatus() const { return host.StatusTexts(LABEL_PHASE).last(); }
};

} // namespace fixture
