// gleaner: the desktop program.
#include "GleanerDlg.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gleaner"));
    QApplication::setApplicationDisplayName(QStringLiteral("岚雀多功能图集收藏家"));
    // soft.dat, the INI file and the thumbnail cache live in the working
    // folder, as the program has always kept them.
    CGleanerDlg window(QDir::currentPath());
    window.Start();
    return app.exec();
}
