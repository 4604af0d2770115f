// The hand-edited switches file "下载器扩展设置.ini". It is read, never
// written. Section and key names are Chinese and are matched as they stand
// (no escaping), ignoring case as the Windows profile functions do.
#pragma once

#include "ReplyFlags.h"

#include <QHash>
#include <QString>

inline constexpr char kIniFileName[] = "下载器扩展设置.ini";

class CIni {
public:
    // Reads the file once: UTF-8 with or without a byte-order mark,
    // UTF-16LE with one, or the system code page (GBK) when the bytes are
    // not valid UTF-8.
    explicit CIni(const QString &path);

    bool Exists() const { return m_bExists; }
    // Copies at most 64 characters of the value; returns the copied length
    // (0 for a missing key).
    int GetString(const QString &section, const QString &key, QString &value) const;
    // The whole value, or the default when the key is missing.
    QString GetStringAlloc(const QString &section, const QString &key, const QString &defaultValue) const;

private:
    bool Lookup(const QString &section, const QString &key, QString &value) const;

    QString m_strPath;
    bool m_bExists = false;
    QHash<QString, QHash<QString, QString>> m_sections;
};

// The leading decimal number of a value; 0 when it does not start with one.
int LeadingNumber(const QString &value);

// Limits of one picture transfer, in section "set" of the switches file.
// Each keeps a transfer from running without end: a trickle, an endless
// body, a server that asks for a long pause.
struct TransferLimits {
    int m_nLowSpeedBytes = 1024;   // "lowSpeedBytes": slower than this a second...
    int m_nLowSpeedSeconds = 60;   // "lowSpeedSeconds": ...for this long gives up
    int m_nDeadlineSeconds = 7200; // "transferDeadline": the whole transfer, 0 none
    int m_nMaxPictureMB = 4096;    // "maxPictureMB": when the site sets no maximum
    int m_nRetryAfterCap = 60;     // "retryAfterMax": longest wait a busy server may ask
};

// Switches read before every list fetch and download run.
struct IniSettings {
    unsigned m_nQzoneV2Flags = 0; // ReplyFlags for QQ Zone v2 pages
    unsigned m_nQzoneV3Flags = 0; // ReplyFlags for QQ Zone v3 pages
    quint8 m_nQzoneNameMode = 1;  // "取原始名方式"
    quint8 m_nQzoneBigPic = 0;    // "下载大图"
    quint8 m_nMoodPaging = 0;     // "QQ说说" / "下载方式"
    quint8 m_nJdPicMode = 1;      // "京东" / "图片获取方式"
    bool m_bUseEdgeCookie = true; // "set" / "useEdgeCookie"
    bool m_bInitWeb = false;      // "set" / "initWeb"; only with the file
    // "set" / "pagePauseMaxMs": the longest pause between two pages of a list whose
    // pause grows page by page; the default is the pause after the 20th page.
    int m_nPagePauseMaxMs = 8000;
    TransferLimits m_limits;
};

IniSettings LoadIniSettings(const QString &appDir);
// "useEdgeCookie" as the browser-cookie read checks it, straight from the file.
bool EdgeCookiesEnabled(const QString &appDir);
