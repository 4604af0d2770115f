#include "SaveReply.h"

#include "StringCtrl.h"
#include "URLSource2.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

struct ExtensionRule {
    const char *typePart;
    const char *namePart;
    const char *extension;
};

// Order matters: "png" is tested before "jpeg".
constexpr ExtensionRule kExtensionRules[] = {
    {"png", ".png", ".png"},   {"jpeg", ".jp", ".jpg"},  {"gif", ".gif", ".gif"},
    {"webp", ".webp", ".webp"}, {"bmp", ".bmp", ".bmp"}, {"mp4", ".mp4", ".mp4"},
    {"mov", ".mov", ".mov"},
};

} // namespace

QString ExtensionFromHeaders(const QString &headers)
{
    QString lower = headers.toLower();
    const QString name = ExtractBetween(lower, QStringLiteral("filename=\""), QStringLiteral("\""));
    CutThrough(lower, QStringLiteral("content-type"));
    KeepBefore(lower, QStringLiteral("\n"));
    const QString type = lower.trimmed();
    for (const ExtensionRule &rule : kExtensionRules) {
        if (type.contains(QLatin1String(rule.typePart)) || name.contains(QLatin1String(rule.namePart)))
            return QString::fromLatin1(rule.extension);
    }
    if (type.contains(QLatin1String("image/")))
        return QStringLiteral(".jpg");
    if (type.contains(QLatin1String("video/")))
        return QStringLiteral(".mp4");
    return QStringLiteral(".jpg");
}

QString SaveTargetPath(const QString &savePath, const QString &headers)
{
    // Five characters, so that ".jpeg" counts as an extension while
    // "name.jpeg2" still gets one.
    if (savePath.right(5).contains(QLatin1Char('.')))
        return savePath;
    return savePath + ExtensionFromHeaders(headers);
}

PartFile::PartFile(const QString &savePath)
{
    // A new name each time (two workers may save the same path); created
    // with the usual permissions, unlike a temporary file.
    for (int tries = 0; tries < 8 && !m_file.isOpen(); ++tries) {
        const quint32 tag = QRandomGenerator::global()->generate();
        m_file.setFileName(savePath + QStringLiteral(".%1.part").arg(tag, 8, 16, QLatin1Char('0')));
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
            && !m_file.exists())
            break; // the folder is missing or not writable
    }
    m_bCreated = m_file.isOpen();
    m_pending.reserve(kWriteChunk);
}

PartFile::~PartFile()
{
    if (m_bCreated && !m_bCommitted)
        m_file.remove();
}

bool PartFile::Write(const char *data, qint64 length)
{
    if (!m_file.isOpen())
        return false;
    m_pending.append(data, length);
    return m_pending.size() < kWriteChunk || Flush();
}

bool PartFile::Flush()
{
    const bool written = m_file.write(m_pending) == m_pending.size();
    m_pending.resize(0); // keeps the room for the next chunk
    return written;
}

bool PartFile::Commit(const QString &target)
{
    if (!m_file.isOpen() || !Flush())
        return false;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return false;
    // rename() replaces an existing target in one step.
    m_bCommitted = std::rename(QFile::encodeName(m_file.fileName()).constData(),
                               QFile::encodeName(target).constData())
                   == 0;
    return m_bCommitted;
}

bool DownloadUrlToFile(const QString &url, const QString &headers, const QString &savePath)
{
    HttpRequest request(url, savePath);
    request.m_strHeaders = headers;
    HttpResponse response;
    return HttpFetch(response, request);
}
