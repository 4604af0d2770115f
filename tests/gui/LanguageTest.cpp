// The window in the person's language: English under any locale but a
// Chinese one, Qt's own buttons matching it, and the menus opened from the
// keyboard with Alt and a letter, or F10.
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "ServerTest.h"
#include "TestDirs.h"
#include "TestWindow.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace fixture;

namespace {

// Keeps the buttons of each message box as the person saw them.
class ButtonsWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    QStringList m_buttons;

protected:
    int ExecMessageBox(QMessageBox &box) override
    {
        for (QAbstractButton *button : box.buttons())
            m_buttons.append(button->text());
        return TestWindow::ExecMessageBox(box);
    }
};

class LanguageTest : public ServerTest {
protected:
    void TearDown() override
    {
        window.reset();
        translation::Use(QLocale(QLocale::Chinese, QLocale::China)); // as the other tests expect
        ServerTest::TearDown();
    }

    void StartIn(const QLocale &locale)
    {
        translation::Use(locale);
        window = std::make_unique<ButtonsWindow>(appDir.Path());
        window->Start(false);
        ASSERT_TRUE(
            WaitUntil([this] { return window->Engine().m_bReady.load() == 1 && window->isVisible(); }));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction *top : window->menuBar()->actions())
            titles.append(top->text());
        return titles;
    }

    // An address of a site the program does not know: the window asks
    // whether to fetch it anyway, with Yes and No.
    void AskAboutUnknownSite()
    {
        window->m_pInput->setEditText(QStringLiteral("https://photos.example.net/album/1"));
        QTest::mouseClick(window->m_pFetch, Qt::LeftButton);
        ASSERT_FALSE(window->m_messages.isEmpty());
    }

    // The menu that is open now, if any.
    static QMenu *OpenMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    TempDir appDir;
    std::unique_ptr<ButtonsWindow> window;
};

TEST_F(LanguageTest, AnEnglishLocaleGetsAnEnglishWindow)
{
    StartIn(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(MenuTitles(),
              (QStringList{"&Login", "Se&ttings", "&Download lists", "&Subscriptions", "&Help"}));
    EXPECT_EQ(window->m_pFetch->text(), QStringLiteral("Get albums"));
    EXPECT_EQ(window->m_pDownload->text(), QStringLiteral("Download"));
    // Texts that come from the site families and the engine follow too.
    QStringList logins;
    for (QAction *item : window->menuBar()->actions().first()->menu()->actions())
        logins.append(item->text());
    EXPECT_TRUE(logins.contains(QStringLiteral("Custom login"))) << logins.join('|').toStdString();
    EXPECT_TRUE(logins.contains(QStringLiteral("QQ Zone/QQ groups"))) << logins.join('|').toStdString();
    window->m_pSite->setCurrentIndex(0);
    EXPECT_EQ(window->m_pSubType->itemText(1), QStringLiteral("QQ group albums"));

    AskAboutUnknownSite();
    EXPECT_TRUE(window->m_messages.last().startsWith(QStringLiteral("The program does not know the site")))
        << window->m_messages.last().toStdString();
    EXPECT_EQ(window->m_buttons, (QStringList{"&Yes", "&No"}));
}

// Other languages without a translation of their own get English, not a
// mix; Chinese of any region keeps the Chinese source texts.
TEST_F(LanguageTest, TheLocaleChoosesChineseOrEnglish)
{
    const struct {
        QLocale locale;
        bool chinese;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), true},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), true},
        {QLocale(QLocale::German, QLocale::Germany), false},
        {QLocale::c(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(translation::SpeaksChinese(c.locale), c.chinese);
        StartIn(c.locale);
        EXPECT_EQ(MenuTitles().first(), c.chinese ? QStringLiteral("登录(&L)") : QStringLiteral("&Login"));
        EXPECT_EQ(window->m_pFetch->text(),
                  c.chinese ? QStringLiteral("获取相册") : QStringLiteral("Get albums"));
        window.reset();
    }
}

// Qt's own buttons speak the interface's language: no English Yes and No
// in a Chinese window, traditional characters for Taiwan.
TEST_F(LanguageTest, QtsOwnButtonsMatchAChineseWindow)
{
    StartIn(QLocale(QLocale::Chinese, QLocale::China));
    AskAboutUnknownSite();
    EXPECT_TRUE(window->m_messages.last().startsWith(QStringLiteral("程序不认识这个网址所在的网站")));
    EXPECT_EQ(window->m_buttons, (QStringList{"是(&Y)", "否(&N)"}));

    {
        QFileDialog chooser(window.get());
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        const auto *buttons = chooser.findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }
    window.reset();

    StartIn(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    window->m_buttons.clear();
    AskAboutUnknownSite();
    EXPECT_EQ(window->m_buttons, (QStringList{"是(&Y)", "否(&N)"}));
}

// Alt with a menu's letter opens that menu, F10 the first; keys then move
// between the menus, as in any desktop program.
TEST_F(LanguageTest, MenusOpenFromTheKeyboard)
{
    for (const QLocale &locale : {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        StartIn(locale);
        const QList<QAction *> menus = window->menuBar()->actions();
        const struct {
            Qt::Key key;
            int menu;
        } cases[] = {{Qt::Key_L, 0}, {Qt::Key_T, 1}, {Qt::Key_D, 2}, {Qt::Key_S, 3}, {Qt::Key_H, 4}};
        for (const auto &c : cases) {
            SCOPED_TRACE(menus[c.menu]->text().toStdString());
            window->m_pInput->setFocus();
            PressInFocus(c.key, Qt::AltModifier);
            ASSERT_TRUE(WaitUntil([] { return OpenMenu() != nullptr; }, 5000));
            EXPECT_EQ(OpenMenu(), menus[c.menu]->menu());
            PressInFocus(Qt::Key_Escape);
            PressInFocus(Qt::Key_Escape);
            ASSERT_TRUE(WaitUntil([] { return OpenMenu() == nullptr; }, 5000));
        }
        window->m_pInput->setFocus();
        PressInFocus(Qt::Key_F10);
        ASSERT_TRUE(WaitUntil([] { return OpenMenu() != nullptr; }, 5000));
        EXPECT_EQ(OpenMenu(), menus[0]->menu());
        PressInFocus(Qt::Key_Right);
        ASSERT_TRUE(WaitUntil([&] { return OpenMenu() == menus[1]->menu(); }, 5000));
        PressInFocus(Qt::Key_Escape);
        PressInFocus(Qt::Key_Escape);
        window.reset();
    }
}

} // namespace
