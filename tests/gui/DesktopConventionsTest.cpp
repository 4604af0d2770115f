// The desktop program on a laptop screen of 1920 by 1080 scaled by 2, as a
// fresh user meets it: its files in the user's folders, a first window that
// fits the screen, and pictures drawn for the doubled pixels.
#include "AppFolders.h"
#include "GleanerEngine.h"
#include "SplashScreenEx.h"
#include "TestDirs.h"
#include "TestWindow.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

using namespace fixture;

namespace {

class DesktopConventionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            qputenv(name, home.File(QLatin1String(name)).toLocal8Bit());
    }

    void TearDown() override
    {
        if (window) {
            window->m_nAnswer = QMessageBox::Yes;
            window->close();
            window.reset();
        }
    }

    void StartWindow()
    {
        window = std::make_unique<TestWindow>(ChooseAppFolders(start.Path()));
        window->Start(false);
        ASSERT_TRUE(
            WaitUntil([this] { return window->Engine().m_bReady.load() == 1 && window->isVisible(); }));
    }

    QString UserFile(const QString &name) const { return home.File("XDG_CONFIG_HOME/gleaner/" + name); }

    TempDir home;
    TempDir start;
    std::unique_ptr<TestWindow> window;
};

TEST_F(DesktopConventionsTest, TheFirstWindowFitsAScreenScaledByTwo)
{
    StartWindow();
    const QScreen *screen = window->screen();
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    ASSERT_EQ(screen->availableGeometry().size(), QSize(960, 540));
    EXPECT_TRUE(screen->availableGeometry().contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    // The window icon has pixels for the doubled screen.
    EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(128, 128)));
}

TEST_F(DesktopConventionsTest, AFreshStartKeepsItsFilesInTheUserFolders)
{
    StartWindow();
    window->m_nAnswer = QMessageBox::Yes;
    window->close();
    window.reset();
    EXPECT_TRUE(QFile::exists(UserFile("soft.dat")));
    EXPECT_TRUE(QFile::exists(UserFile("gleaner.ini")));
    EXPECT_TRUE(QDir(start.Path()).isEmpty()) << QDir(start.Path()).entryList().join(' ').toStdString();

    // The next start finds the window where it was left.
    QSettings state(UserFile("gleaner.ini"), QSettings::IniFormat);
    EXPECT_FALSE(state.value("window/geometry").toByteArray().isEmpty());
}

// Drawn from splash@2x.png, not the small picture blown up: the bird in the
// corner matches the large picture pixel for pixel.
TEST_F(DesktopConventionsTest, TheSplashIsDrawnFromTheDoubleSizePicture)
{
    CSplashScreenEx splash(nullptr, QString(), 0);
    EXPECT_EQ(splash.size(), QSize(321, 210));
    const QImage drawn = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage large = QImage(":/splash@2x.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(642, 420));
    const QRect bird(470, 20, 110, 60);
    EXPECT_EQ(drawn.copy(bird), large.copy(bird));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" GLEANER_SCREEN_CONFIG);
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
