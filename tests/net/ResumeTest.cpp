// A large picture cut off part-way continues with a range request where
// the server honours it for the same body, and starts over where it does
// not; small pictures always start over. Cuts are real: the server closes
// the connection in the middle of the body.
#include "HttpClient.h"
#include "ServerTest.h"

#include <QDir>
#include <QFile>

#include <atomic>

using fixture::RecordedRequest;
using fixture::Reply;

namespace {

// Returns exactly size bytes for any size of four or more: four fixed leading bytes, then bytes
// that depend on each position and on seed. Two seeds therefore give different bodies of the same
// length, and a byte written in the wrong place shows up in the comparison. Below four bytes, only
// the fixed bytes come back.
std::string Picture(size_t size, int seed)
{
    std::string body = "\xFF\xD8\xFF\xE0";
    body.reserve(size);
    for (size_t i = body.size(); i < size; ++i)
        body.push_back(char((i * 31 + size_t(seed)) % 251));
    return body;
}

// How the server answers a request that asks for a range.
enum class RangeAnswer { Honour, Whole, WrongRange };

// Serve installs the route and Fetch runs one download into folder. Ranges, Saved and Left then
// read what the server recorded and what lies on disk. m_plain counts the plain requests seen so
// far and decides which one is cut, so a test that serves again must reset it.
class ResumeTest : public fixture::ServerTest {
protected:
    // The first plain request is cut after cut bytes; later plain requests
    // get the whole body; ranged requests are answered as answer says.
    void Serve(const std::string &body, size_t cut, RangeAnswer answer)
    {
        // The body is captured by value so the route keeps its own copy after Serve returns; this
        // gives the handler the shared counter.
        server->Route("*", "/big.jpg", [this, body, cut, answer](const RecordedRequest &request) {
            const std::string range = request.Header("Range");
            Reply reply = Reply::Text(body, "image/jpeg");
            reply.headers.push_back({"ETag", "\"v1\""});
            if (range.empty()) {
                // The post-increment makes only the request that finds the counter at zero the cut
                // one. It announces the full length but closes after cut bytes, so the client sees
                // the connection end early.
                if (m_plain++ == 0) {
                    reply.body = body.substr(0, cut);
                    reply.announcedLength = (long long)body.size();
                    reply.closeAfter = true;
                }
                return reply;
            }
            // Reads the number after '=' in "bytes=N-"; stoul stops at the dash, so
            // "bytes=1572864-" gives 1572864.
            const size_t from = std::stoul(range.substr(range.find('=') + 1));
            // A ranged request falls back to the whole, uncut 200 reply when the mode is Whole or
            // when the If-Range validator is not the ETag sent above.
            if (answer == RangeAnswer::Whole || request.Header("If-Range") != "\"v1\"")
                return reply;
            // WrongRange answers from one byte past the asked offset, so the Content-Range no
            // longer starts where the kept part ends.
            const size_t start = answer == RangeAnswer::WrongRange ? from + 1 : from;
            reply.status = 206;
            reply.reason = "Partial Content";
            reply.body = body.substr(start);
            // For a 3145728-byte body resumed at 1572864, this reads "bytes
            // 1572864-3145727/3145728".
            reply.headers.push_back({"Content-Range", "bytes " + std::to_string(start) + "-"
                                                          + std::to_string(body.size() - 1) + "/"
                                                          + std::to_string(body.size())});
            return reply;
        });
    }

    // The target has no extension. The tests expect the finished file as big.jpg and the kept part
    // as big.resume with big.resume.info.
    bool Fetch(int attempts)
    {
        HttpRequest request(QStringLiteral("http://img.example.com/big.jpg"),
                            folder + QStringLiteral("/big"));
        request.SetAttemptWord(quint16(attempts));
        return HttpFetch(response, request);
    }

    std::vector<std::string> Ranges() const
    {
        std::vector<std::string> ranges;
        for (const RecordedRequest &request : server->RequestsTo("/big.jpg"))
            ranges.push_back(request.Header("Range"));
        return ranges;
    }

    // A missing or unopenable file gives an empty array, which never equals a test body.
    QByteArray Saved() const
    {
        QFile file(response.m_strSavedPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList Left() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    std::atomic<int> m_plain{0};
    fixture::TempDir dir;
    // dir is declared before folder, so it is built first and folder can take its path.
    QString folder = dir.Path();
    HttpResponse response;
};

TEST_F(ResumeTest, TheNextAttemptAsksOnlyForTheRest)
{
    const std::string body = Picture(3 << 20, 1);
    Serve(body, (3 << 20) / 2, RangeAnswer::Honour);
    ASSERT_TRUE(Fetch(2)) << response.m_strError.toStdString();
    EXPECT_EQ(Saved(), QByteArray::fromStdString(body));
    // 3 << 20 is 3145728 and the cut falls at 1572864, so the second request must ask for exactly
    // the bytes after the cut.
    EXPECT_EQ(Ranges(), (std::vector<std::string>{"", "bytes=" + std::to_string((3 << 20) / 2) + "-"}));
    EXPECT_EQ(Left(), QStringList{"big.jpg"});
}

TEST_F(ResumeTest, ALaterRunContinuesWhatAStoppedOneKept)
{
    const std::string body = Picture(2 << 20, 2);
    Serve(body, 1536 * 1024, RangeAnswer::Honour);
    // With one attempt the cut is final, and the kept part stays behind for the next run to pick
    // up.
    EXPECT_FALSE(Fetch(1));
    EXPECT_TRUE(response.m_strError.startsWith("connection broken")) << response.m_strError.toStdString();
    EXPECT_EQ(Left(), (QStringList{"big.resume", "big.resume.info"}));
    ASSERT_TRUE(Fetch(1)) << response.m_strError.toStdString();
    EXPECT_EQ(Saved(), QByteArray::fromStdString(body));
    EXPECT_EQ(Left(), QStringList{"big.jpg"});
}

TEST_F(ResumeTest, AServerThatDoesNotContinueTheSameBodyGetsAWholeFetch)
{
    struct Case {
        const char *what;
        RangeAnswer answer;
        int attempts; // until the picture arrives
    } cases[] = {
        {"the whole body instead of the range", RangeAnswer::Whole, 2},
        {"a range that does not start where the kept part ends", RangeAnswer::WrongRange, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder, counter and request log per case: the first plain request is cut again,
        // and nothing kept by the previous case can be resumed.
        fixture::TempDir own;
        folder = own.Path();
        m_plain = 0;
        server->ClearRequests();
        const std::string body = Picture(2 << 20, 3);
        Serve(body, 1536 * 1024, c.answer);
        ASSERT_TRUE(Fetch(c.attempts)) << response.m_strError.toStdString();
        EXPECT_EQ(Saved(), QByteArray::fromStdString(body));
        EXPECT_EQ(Left(), QStringList{"big.jpg"});
    }
}

TEST_F(ResumeTest, SmallPicturesStartOver)
{
    // 921600 bytes cut at 614400; the test expects the retry to carry no Range header either, so
    // the whole picture is fetched again.
    const std::string body = Picture(900 * 1024, 4);
    Serve(body, 600 * 1024, RangeAnswer::Honour);
    ASSERT_TRUE(Fetch(2)) << response.m_strError.toStdString();
    EXPECT_EQ(Saved(), QByteArray::fromStdString(body));
    EXPECT_EQ(Ranges(), (std::vector<std::string>{"", ""}));
}

} // namespace
