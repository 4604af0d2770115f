// Records the warnings (qWarning) the process writes while it is alive.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace fixture {

// Installs a message handler for its lifetime that keeps only warning text in a shared static
// list.
class WarningLog {
public:
    WarningLog()
    {
        // The list is static and shared, so each new log starts empty.
        Lines().clear();
        s_previous = qInstallMessageHandler(&Record);
    }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Other message types are dropped, not passed to the previous handler.
        if (type == QtWarningMsg)
            Lines().append(text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace fixture
