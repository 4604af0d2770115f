// Tokens that sites derive from their login cookies.
#pragma once

#include <QString>

#include <mutex>

// The QQ "g_tk" hash: h = h * 33 + unit over the UTF-16 units, from 5381,
// wrapping at 32 bits, top bit cleared.
quint32 ComputeGtk(const QString &text);

// The g_tk of a QQ Zone cookie text: the value of "p_skey=" when it occurs
// after the first character, else that of " skey=", each up to the next ";".
quint32 GtkFromCookies(const QString &cookies);

// A text that one thread replaces while others read it.
class SharedText {
public:
    QString Get() const
    {
        std::lock_guard lock(m_lock);
        return m_strText;
    }
    void Set(const QString &text)
    {
        std::lock_guard lock(m_lock);
        m_strText = text;
    }

private:
    mutable std::mutex m_lock;
    QString m_strText;
};

// The page token that the QQ login window leaves ("qzonetoken"); the QQ group
// requests send it. Written on the window thread, read by the list threads.
inline SharedText g_strQzoneToken;
