// gleaner: the desktop program.
#include "ConnectionSettings.h"
#include "DlgConnection.h"
#include "GleanerDlg.h"
#include "Translation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // Chromium refuses to run its sandbox as root; the embedded browser
    // then runs without it rather than not at all.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gleaner"));
    translation::Use(QLocale::system());
    QApplication::setApplicationDisplayName(
        QCoreApplication::translate("CGleanerDlg", "岚雀多功能图集收藏家"));
    // The chosen proxy, for the engine and the embedded browser alike.
    ApplyConnectionSettings();
    ApplyBrowserProxy(CurrentProxy());
    // soft.dat, the INI file and the thumbnail cache live in the working
    // folder, as the program has always kept them.
    CGleanerDlg window(QDir::currentPath());
    window.Start();
    return app.exec();
}
