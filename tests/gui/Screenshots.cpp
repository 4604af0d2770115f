// Renders the main window (list and thumbnail views) and each dialog into
// PNG files, offscreen, with covers served by the loopback fixture server:
//   gui_screenshots OUTPUT_DIR
#include "DlgFind.h"
#include "FixtureServer.h"
#include "GleanerDlg.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "MyGridCtrl.h"
#include "Settings.h"
#include "SettingsDialogs.h"
#include "SplashScreenEx.h"
#include "TestDirs.h"

#include "Translation.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QThread>

#include <cstdio>

namespace {

// Twelve album names; their count also sets how many cover routes and albums are made below.
const char *const kAlbumNames[] = {
    "春日西湖", "毕业旅行",   "家里的猫",   "周末爬山", "海边日落", "老街小吃",
    "樱花季",   "宝宝一周岁", "秋天的银杏", "雪后故宫", "夜跑路线", "厨房手记",
};

// A cover of its own for every album: a gradient with a sun and hills.
std::string CoverPng(int index)
{
    // Each index shifts the hue by 29 degrees and the sun 9 pixels to the right. Album 2's sky
    // therefore runs from hue 58 to 98, and its sun sits at x = 78.
    QImage image(226, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor::fromHsv((index * 29) % 360, 90, 250));
    sky.setColorAt(1, QColor::fromHsv((index * 29 + 40) % 360, 160, 200));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 240, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(60 + index * 9, 70), 28, 28);
    painter.setBrush(QColor::fromHsv((index * 29 + 120) % 360, 120, 120));
    painter.drawPolygon(QPolygon({{0, 240}, {80, 140}, {150, 200}, {226, 120}, {226, 240}}));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pumps events for ms milliseconds, sleeping 5 ms between passes, so layouts, timers and network
// replies land before a grab.
void Settle(int ms = 200)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Grabs the widget after settling and reports the result on stderr either way.
bool Save(QWidget &widget, const QString &path)
{
    Settle();
    const bool saved = widget.grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, because the platform is chosen when the application is
    // built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("岚雀多功能图集收藏家"));
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    // Chinese throughout, Qt's own buttons included.
    translation::Use(QLocale(QLocale::Chinese, QLocale::China));
    // Checked after QApplication has removed its own options from argc and argv, so only the
    // output folder should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);

    fixture::IsolateUserData();
    fixture::FixtureServer server;
    server.ApplyEnvironment();
    for (int i = 0; i < int(std::size(kAlbumNames)); ++i)
        server.Route("covers.example.com", "/" + std::to_string(i) + ".png",
                     fixture::Reply::Text(CoverPng(i), "image/png"));

    fixture::TempDir appDir;
    CGleanerDlg window(appDir.Path());
    window.Start(false);
    // The engine's ready flag must read 1 and the window must be shown before albums can be added.
    while (window.Engine().m_bReady.load() != 1 || !window.isVisible())
        Settle(20);
    window.resize(980, 620);
    window.m_pInput->setEditText(QStringLiteral("12345678"));
    window.SetSaveFolder(QDir::homePath() + QStringLiteral("/Pictures"));
    for (int i = 0; i < int(std::size(kAlbumNames)); ++i) {
        AlbumEntry album;
        album.m_strName = QString::fromUtf8(kAlbumNames[i]);
        album.m_strCoverUrl = QStringLiteral("https://covers.example.com/%1.png").arg(i);
        // Album 4 gets the unknown count and the others get 12 + 7i, so album 3 shows 33.
        album.m_nPicCount = i == 4 ? -1 : 12 + i * 7;
        album.m_nKind = i == 2 ? AK_PASSWORD : i == 5 ? AK_FRIENDS : 0;
        window.Engine().AddAlbum(album);
    }
    // Ends the list in the window, passing the engine's album count.
    window.ListEndUi(window.Engine().m_pAlbums->Count());
    window.SetStatusText(LABEL_PHASE, QStringLiteral("获取相册列表完成，共%1个").arg(std::size(kAlbumNames)));
    window.SetStatusText(LABEL_DETAIL, QString());

    bool ok = Save(window, out + QStringLiteral("screenshot-list.png"));
    // The thumb button switches to covers, and 1500 ms lets their fetches finish. A second click
    // returns to the list before the dialogs are taken.
    window.m_pThumb->click();
    Settle(1500); // the covers arrive
    ok &= Save(window, out + QStringLiteral("screenshot-thumbnails.png"));
    window.m_pThumb->click();

    window.OnFindLink();
    window.m_pFind->findChild<QLineEdit *>()->setText(QStringLiteral("旅行"));
    ok &= Save(*window.m_pFind, out + QStringLiteral("screenshot-find.png"));
    window.m_pFind->hide();

    // Settings are loaded from the fresh app folder; the dialogs edit the first download
    // parameters and the first naming rule.
    SettingsBlock block;
    LoadSoftDat(appDir.Path(), block);
    CDlgDownSet downSet(block.m_params[0], &window);
    downSet.show();
    ok &= Save(downSet, out + QStringLiteral("screenshot-download-settings.png"));
    CDlgSaveSet saveSet(block.m_rules[0], &window);
    saveSet.show();
    ok &= Save(saveSet, out + QStringLiteral("screenshot-name-settings.png"));
    CAboutDlg about(&window);
    about.show();
    ok &= Save(about, out + QStringLiteral("screenshot-about.png"));
    auto *splash =
        new CSplashScreenEx(nullptr, QStringLiteral("岚雀正在启动，请稍候……\n\n按 Esc 键可退出。"));
    splash->ShowSplash();
    ok &= Save(*splash, out + QStringLiteral("screenshot-splash.png"));
    splash->HideSplash();

    window.close();
    // Exits with 1 when any picture failed to save; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
