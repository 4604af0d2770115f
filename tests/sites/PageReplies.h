// Replies as the sites send their pages: in GBK, BIG5 or UTF-8, a page that
// is not there, and one that brings nothing.
#pragma once

#include "SiteTest.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace fixture {

inline Reply Gbk(const QString &text)
{
    return Reply::Text(TextToGbk(text).toStdString());
}

inline Reply Big5(const QString &text)
{
    QStringEncoder encoder("Big5");
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return Reply::Text(bytes.toStdString());
}

inline Reply Utf8(const QString &text)
{
    return Reply::Text(text.toStdString());
}

inline Reply NotFound()
{
    Reply reply = Reply::Text("no such page");
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
}

// A reply that brings nothing: the fetch fails.
inline Reply Nothing()
{
    return Reply::Text("");
}

} // namespace fixture
