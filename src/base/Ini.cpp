#include "Ini.h"

#include "TextToolkit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <atomic>
#include <limits>

namespace {

constexpr int kMaxCopiedChars = 64;

// Notepad writes UTF-16LE with a byte-order mark, UTF-8 with or without one,
// or "ANSI", which on a Chinese system is GBK.
QString DecodeIniBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes); // skips a leading BOM
    if (!utf8.hasError())
        return text;
    return QStringDecoder("GBK")(bytes);
}

// Windows strips one pair of matching quotes around a value.
QString Unquote(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The name of a "[section]" line, or a null text for any other line.
QString SectionName(const QString &line)
{
    if (!line.startsWith(u'['))
        return {};
    const qsizetype close = line.indexOf(u']');
    return line.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

QString IniPath(const QString &appDir)
{
    return QDir(appDir).filePath(QString::fromUtf8(kIniFileName));
}

unsigned CharsetFlags(const QString &value)
{
    if (value.startsWith(QLatin1String("UTF8")))
        return RF_UTF8;
    if (value.startsWith(QLatin1String("AUTO")))
        return RF_AUTO;
    if (value.startsWith(QLatin1String("BIG5")))
        return RF_BIG5;
    return 0; // "ANSI" and anything unknown: the system code page
}

// A number switch: the leading number of the value, or the default when the
// value is empty or missing.
quint8 ReadNumber(const CIni &ini, const QString &section, const QString &key, quint8 defaultValue)
{
    QString value;
    if (ini.GetString(section, key, value) == 0)
        return defaultValue;
    return quint8(LeadingNumber(value));
}

// "useEdgeCookie": only a value that reads as the number 0 turns it off.
bool ReadUseEdgeCookie(const CIni &ini)
{
    QString value;
    return ini.GetString(QStringLiteral("set"), QStringLiteral("useEdgeCookie"), value) == 0
           || LeadingNumber(value) != 0;
}

} // namespace

CIni::CIni(const QString &path) : m_strPath(path)
{
    QFile file(path);
    m_bExists = file.open(QIODevice::ReadOnly);
    if (!m_bExists)
        return;
    // A small hand-edited file: a huge one (a mistake, or another file under
    // its name) is read only up to the limit, so it cannot eat the memory.
    // It is read before every list fetch and download: said once.
    constexpr qint64 kMaxBytes = 1024 * 1024;
    static std::atomic<bool> s_bToldTooLarge{false};
    if (file.size() > kMaxBytes && !s_bToldTooLarge.exchange(true))
        qWarning("gleaner: %s is larger than 1 MB; only its first 1 MB is read", qUtf8Printable(path));
    QHash<QString, QString> *section = nullptr;
    const QStringList lines =
        DecodeIniBytes(file.read(kMaxBytes)).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const QString name = SectionName(line);
        if (!name.isNull()) {
            section = &m_sections[name.toLower()];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!section || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        if (!section->contains(key))
            section->insert(key, Unquote(line.mid(equals + 1).trimmed()));
    }
}

bool CIni::Lookup(const QString &section, const QString &key, QString &value) const
{
    const auto sectionIt = m_sections.constFind(section.toLower());
    if (sectionIt == m_sections.constEnd())
        return false;
    const auto keyIt = sectionIt->constFind(key.toLower());
    if (keyIt == sectionIt->constEnd())
        return false;
    value = *keyIt;
    return true;
}

int CIni::GetString(const QString &section, const QString &key, QString &value) const
{
    QString whole;
    if (!Lookup(section, key, whole))
        whole.clear();
    value = LeftUnits(whole, kMaxCopiedChars);
    return int(value.size());
}

QString CIni::GetStringAlloc(const QString &section, const QString &key, const QString &defaultValue) const
{
    QString value;
    return Lookup(section, key, value) ? value : defaultValue;
}

int LeadingNumber(const QString &value)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    int number = 0;
    for (QChar ch : value) {
        if (ch < u'0' || ch > u'9')
            break;
        const int digit = ch.unicode() - u'0';
        number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
    }
    return number;
}

namespace {

// A limit of section "set": a number from 0 to maximum, else the default.
int ReadLimit(const CIni &ini, const char *key, int defaultValue, int maximum)
{
    QString value;
    if (ini.GetString(QStringLiteral("set"), QLatin1String(key), value) == 0)
        return defaultValue;
    bool number = false;
    const int read = value.trimmed().toInt(&number);
    return number && read >= 0 && read <= maximum ? read : defaultValue;
}

TransferLimits ReadTransferLimits(const CIni &ini)
{
    TransferLimits limits;
    limits.m_nLowSpeedBytes = ReadLimit(ini, "lowSpeedBytes", limits.m_nLowSpeedBytes, 1 << 30);
    limits.m_nLowSpeedSeconds = ReadLimit(ini, "lowSpeedSeconds", limits.m_nLowSpeedSeconds, 86400);
    limits.m_nDeadlineSeconds = ReadLimit(ini, "transferDeadline", limits.m_nDeadlineSeconds, 7 * 86400);
    limits.m_nMaxPictureMB = ReadLimit(ini, "maxPictureMB", limits.m_nMaxPictureMB, 4096);
    limits.m_nRetryAfterCap = ReadLimit(ini, "retryAfterMax", limits.m_nRetryAfterCap, 3600);
    return limits;
}

} // namespace

IniSettings LoadIniSettings(const QString &appDir)
{
    IniSettings settings;
    const CIni ini(IniPath(appDir));
    if (!ini.Exists())
        return settings;
    const QString qzone = QStringLiteral("QQ空间");
    QString value;
    ini.GetString(qzone, QStringLiteral("V2编码"), value);
    settings.m_nQzoneV2Flags = CharsetFlags(value);
    ini.GetString(qzone, QStringLiteral("V3编码"), value);
    settings.m_nQzoneV3Flags = CharsetFlags(value);
    settings.m_nQzoneNameMode = ReadNumber(ini, qzone, QStringLiteral("取原始名方式"), 1);
    settings.m_nQzoneBigPic = ReadNumber(ini, qzone, QStringLiteral("下载大图"), 0);
    settings.m_nMoodPaging = ReadNumber(ini, QStringLiteral("QQ说说"), QStringLiteral("下载方式"), 0);
    settings.m_nJdPicMode = ReadNumber(ini, QStringLiteral("京东"), QStringLiteral("图片获取方式"), 1);
    settings.m_bUseEdgeCookie = ReadUseEdgeCookie(ini);
    // The hidden browser is wanted when the switch is empty, missing or 1.
    ini.GetString(QStringLiteral("set"), QStringLiteral("initWeb"), value);
    settings.m_bInitWeb = value.isEmpty() || LeadingNumber(value) == 1;
    settings.m_limits = ReadTransferLimits(ini);
    settings.m_nPagePauseMaxMs = ReadLimit(ini, "pagePauseMaxMs", settings.m_nPagePauseMaxMs, 3600 * 1000);
    return settings;
}

bool EdgeCookiesEnabled(const QString &appDir)
{
    const CIni ini(IniPath(appDir));
    return !ini.Exists() || ReadUseEdgeCookie(ini);
}
