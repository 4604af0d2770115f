// The desktop window's fill: a list of N albums handed to the window as the
// list thread hands it (one ShowAlbumRow per album, then ListEndUi), in
// the list or the covers view, with covers from a loopback server. Prints
// one line: albums, view, fill milliseconds, resident and peak memory.
// Usage: gleaner_window_bench N list|covers   (needs a display: Xvfb)
#include "CoverStore.h"
#include "FixtureServer.h"
#include "GleanerDlg.h"
#include "GleanerEngine.h"
#include "MyGridCtrl.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <thread>

namespace {

long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}

void Turn(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::string Jpeg()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int count = atoi(argv[1]);
    const bool covers = QByteArray(argv[2]) == "covers";

    fixture::FixtureServer server;
    server.ApplyEnvironment();
    fixture::Reply cover;
    cover.headers = {{"Content-Type", "image/jpeg"}};
    cover.body = Jpeg();
    server.Route("img.example.com", "/cover.jpg", cover);

    QTemporaryDir appDir;
    CGleanerDlg window(appDir.path());
    window.Start(false);
    while (window.Engine().m_bReady.load() != 1 || !window.isVisible())
        Turn(20);
    window.resize(980, 640);
    if (covers)
        window.m_pThumb->click();
    Turn(200);

    // The list as the engine holds it when the rows go to the window.
    AlbumList &albums = *window.Engine().m_pAlbums;
    albums.Clear();
    for (int i = 0; i < count; ++i) {
        AlbumEntry album;
        album.m_strName = QStringLiteral("album %1").arg(i);
        album.m_strCoverUrl = QStringLiteral("https://img.example.com/cover.jpg?id=%1").arg(i);
        album.m_nPicCount = i % 300;
        albums.AppendAlbum(album);
    }
    const long before = StatusKb("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    std::thread lister([&window, count] {
        for (int i = 0; i < count; ++i)
            window.ShowAlbumRow(i);
        window.ListEndUi(count);
    });
    CMyGridCtrl &grid = window.Grid();
    while (grid.Model().AlbumCount() < count)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    grid.viewport()->repaint();
    const qint64 fillMs = clock.elapsed();
    lister.join();

    // Covers: the first screen, the middle and the end, each given time to
    // arrive, so memory shows what scrolling through a long list keeps.
    if (covers) {
        QScrollBar *bar = grid.verticalScrollBar();
        for (int value : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            Turn(1500);
        }
    }
    std::printf("%d\t%s\t%lld\t%ld\t%ld\t%ld\t%d\n", count, covers ? "covers" : "list", (long long)fillMs,
                before / 1024, StatusKb("VmRSS:") / 1024, StatusKb("VmHWM:") / 1024,
                grid.Covers().KeptCount());
    window.close();
    return 0;
}
