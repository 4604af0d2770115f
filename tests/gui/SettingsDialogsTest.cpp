/*
 * Tests the download and naming settings dialogs, the about box and the splash screen by driving
 * their widgets directly. Fields are found by object name, and radios and the OK button by
 * caption. Any message box a click opens is read and dismissed from a timer, so the nested loop
 * returns. Accepted dialogs must write their record, while refused or closed ones must leave it as
 * it was. Splash tests swap the static end-process and can-fade hooks for their own, and each
 * test's teardown restores them together with the message handler.
 */
#include "SettingsDialogs.h"
#include "SplashScreenEx.h"

#include "Settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Runs action; a message box it opens is read and closed from a timer, so
// the nested loop of the box returns. Empty when no box was shown.
QString RunClosingMessageBox(const std::function<void()> &action)
{
    // The timer checks every 10 ms for a modal message box; if several open in turn, the last text
    // read is returned.
    QString text;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    timer.start();
    action();
    return text;
}

// Pumps events, deferred deletes included, until cond holds or ms pass.
bool WaitFor(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Posted deleteLater requests are sent explicitly here so that QPointer checks see the
        // object gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

// Looks a child up by object name. A missing one is recorded as a non-fatal failure, and null is
// still returned.
template <class T>
T *Child(QObject &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Returns the first radio whose caption matches; finding none records a failure.
QRadioButton *Radio(QDialog &dlg, const QString &text)
{
    for (auto *radio : dlg.findChildren<QRadioButton *>())
        if (radio->text() == text)
            return radio;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// Clicks the button captioned 确 定, with the space the dialog shows.
void ClickOk(QDialog &dlg)
{
    for (auto *button : dlg.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("确 定")) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no OK button";
}

// ---------------------------------------------------------------- CDlgDownSet

struct DownSetCase {
    // Field texts as typed, in the order workers, timeout, minimum size, maximum size.
    const char *workers, *timeout, *minSize, *maxSize;
    const char *refusal;   // "" when the values are taken
    DownloadParams stored; // min, max, workers, timeout
};

class DownSetTest : public ::testing::TestWithParam<DownSetCase> {};

TEST_P(DownSetTest, OkStoresValidValuesAndRefusesOthers)
{
    const DownSetCase &c = GetParam();
    // Stored as min 100, max 2000, 5 workers and 30 seconds, which the fields must show on
    // opening.
    const DownloadParams before{100, 2000, 5, 30};
    DownloadParams params = before;
    CDlgDownSet dlg(params);
    dlg.show();
    EXPECT_EQ(Child<QLineEdit>(dlg, "workers")->text(), "5");
    EXPECT_EQ(Child<QLineEdit>(dlg, "timeout")->text(), "30");
    EXPECT_EQ(Child<QLineEdit>(dlg, "minSize")->text(), "100");
    EXPECT_EQ(Child<QLineEdit>(dlg, "maxSize")->text(), "2000");

    Child<QLineEdit>(dlg, "workers")->setText(QString::fromUtf8(c.workers));
    Child<QLineEdit>(dlg, "timeout")->setText(QString::fromUtf8(c.timeout));
    Child<QLineEdit>(dlg, "minSize")->setText(QString::fromUtf8(c.minSize));
    Child<QLineEdit>(dlg, "maxSize")->setText(QString::fromUtf8(c.maxSize));
    // OK is clicked while the box closer runs, so a refusal's message is captured instead of
    // blocking the test.
    const QString message = RunClosingMessageBox([&] { ClickOk(dlg); });

    // An empty refusal marks a case where the values are taken.
    if (!*c.refusal) {
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(params.m_nWorkers, c.stored.m_nWorkers);
        EXPECT_EQ(params.m_nTimeout, c.stored.m_nTimeout);
        EXPECT_EQ(params.m_nMinSizeK, c.stored.m_nMinSizeK);
        EXPECT_EQ(params.m_nMaxSizeK, c.stored.m_nMaxSizeK);
    } else {
        EXPECT_EQ(message, QString::fromUtf8(c.refusal));
        EXPECT_TRUE(dlg.isVisible()); // stays open for a correction
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(params.m_nWorkers, before.m_nWorkers);
        EXPECT_EQ(params.m_nTimeout, before.m_nTimeout);
        EXPECT_EQ(params.m_nMinSizeK, before.m_nMinSizeK);
        EXPECT_EQ(params.m_nMaxSizeK, before.m_nMaxSizeK);
    }
}

// The limits shown here are workers 1 to 15, timeout 10 to 3600 seconds, maximum size 0 to 65535,
// and a minimum no larger than a nonzero maximum. An empty size stores 0 and blanks around a
// number are trimmed, so " 7 " becomes 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownSetTest,
    ::testing::Values(
        DownSetCase{"16", "30", "0", "0", "参数错误：线程数须是 1~15 之间的整数", {}},
        DownSetCase{"0", "30", "0", "0", "参数错误：线程数须是 1~15 之间的整数", {}},
        DownSetCase{"5", "9", "0", "0", "参数错误：超时（秒）须是 10~3600 之间的整数", {}},
        DownSetCase{"", "30", "0", "0", "参数错误：线程数须是 1~15 之间的整数", {}},
        // Too big for 16 bits: refused, not wrapped round to 1.
        DownSetCase{"65537", "30", "0", "0", "参数错误：线程数须是 1~15 之间的整数", {}},
        DownSetCase{"5", "30", "0", "70000", "参数错误：图片最大值（K）须是 0~65535 之间的整数", {}},
        // What a load would take for a damaged file.
        DownSetCase{"5", "3601", "0", "0", "参数错误：超时（秒）须是 10~3600 之间的整数", {}},
        DownSetCase{"5",
                    "30",
                    "3001",
                    "3000",
                    "参数错误：图片最小值不能大于图片最大值（最大值为 0 或空表示不限）",
                    {}},
        DownSetCase{"15", "10", "20", "3000", "", {20, 3000, 15, 10}},
        DownSetCase{"1", "3600", "500", "", "", {500, 0, 1, 3600}},
        DownSetCase{"1", "3600", "", " 7 ", "", {0, 7, 1, 3600}}));

TEST(DownSet, CloseBoxLeavesTheRecordAlone)
{
    // Min 1, max 2, 3 workers, 40 seconds.
    DownloadParams params{1, 2, 3, 40};
    CDlgDownSet dlg(params);
    dlg.show();
    Child<QLineEdit>(dlg, "workers")->setText("9");
    Child<QLineEdit>(dlg, "timeout")->setText("99");
    dlg.close();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(params.m_nWorkers, 3);
    EXPECT_EQ(params.m_nTimeout, 40);
    EXPECT_EQ(params.m_nMinSizeK, 1);
    EXPECT_EQ(params.m_nMaxSizeK, 2);
}

// ---------------------------------------------------------------- CDlgSaveSet

TEST(SaveSet, ShowsTheRecordAndStoresCutTextsAndChoices)
{
    NamingRule rule;
    rule.m_strFilePrefix.SetText("?2) ");
    rule.m_strFileSuffix.SetText("_com");
    rule.m_strReplaceFrom.SetText("a|b");
    rule.m_strReplaceTo.SetText("x|y");
    rule.m_strFolderPrefix.SetText("?3-");
    rule.m_strFolderSuffix.SetText("!");
    // Options that the dialog must carry through untouched.
    rule.m_nOptions = 0x92;
    rule.m_nNameSource = 2;
    rule.m_nFolderMode = 1;

    // Name source 2 shows as the 网址 radio and folder mode 1 as 无.
    CDlgSaveSet dlg(rule);
    EXPECT_EQ(Child<QLineEdit>(dlg, "filePrefix")->text(), "?2) ");
    EXPECT_EQ(Child<QLineEdit>(dlg, "fileSuffix")->text(), "_com");
    EXPECT_EQ(Child<QLineEdit>(dlg, "replaceFrom")->text(), "a|b");
    EXPECT_EQ(Child<QLineEdit>(dlg, "replaceTo")->text(), "x|y");
    EXPECT_EQ(Child<QLineEdit>(dlg, "folderPrefix")->text(), "?3-");
    EXPECT_EQ(Child<QLineEdit>(dlg, "folderSuffix")->text(), "!");
    EXPECT_TRUE(Radio(dlg, "网址")->isChecked());
    EXPECT_TRUE(Radio(dlg, "无")->isChecked());

    const QString fifty = QString(50, QLatin1Char('x'));
    // 37 letters followed by a four-byte UTF-8 character, which takes two UTF-16 units, so a cut
    // at 38 units would end on its first half.
    const QString emojiAtCut = QString(37, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x90\xA6") + "zz";
    Child<QLineEdit>(dlg, "filePrefix")->setText(fifty);
    Child<QLineEdit>(dlg, "fileSuffix")->setText(QString(38, QLatin1Char('s')));
    Child<QLineEdit>(dlg, "replaceFrom")->setText(emojiAtCut);
    Child<QLineEdit>(dlg, "replaceTo")->setText("");
    Child<QLineEdit>(dlg, "folderPrefix")->setText(QStringLiteral("前缀"));
    // 序号 sets name source 1 and 相册名 sets folder mode 0.
    Radio(dlg, "序号")->setChecked(true);
    Radio(dlg, "相册名")->setChecked(true);
    ClickOk(dlg);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Texts are cut to 38 characters: 50 becomes 38, and exactly 38 stays as it is.
    EXPECT_EQ(rule.m_strFilePrefix.Text(), fifty.left(38));
    EXPECT_EQ(rule.m_strFileSuffix.Text(), QString(38, QLatin1Char('s')));
    // Half a surrogate pair is never stored.
    EXPECT_EQ(rule.m_strReplaceFrom.Text(), QString(37, QLatin1Char('y')));
    EXPECT_EQ(rule.m_strReplaceTo.Text(), "");
    EXPECT_EQ(rule.m_strFolderPrefix.Text(), QStringLiteral("前缀"));
    EXPECT_EQ(rule.m_strFolderSuffix.Text(), "!");
    EXPECT_EQ(rule.m_nNameSource, 1);
    EXPECT_EQ(rule.m_nFolderMode, 0);
    EXPECT_EQ(rule.m_nOptions, 0x92); // not the dialog's business
}

TEST(SaveSet, DamagedChoicesShowAndStoreTheFirstChoice)
{
    NamingRule rule;
    // Values outside the choices: 7 for the name source and 200 for the folder mode.
    rule.m_nNameSource = 7;
    rule.m_nFolderMode = 200;
    CDlgSaveSet dlg(rule);
    EXPECT_TRUE(Radio(dlg, "描述")->isChecked());
    EXPECT_TRUE(Radio(dlg, "相册名")->isChecked());
    // Accepting without going through OK still stores the first choices shown, as 0.
    dlg.accept();
    EXPECT_EQ(rule.m_nNameSource, 0);
    EXPECT_EQ(rule.m_nFolderMode, 0);
}

TEST(SaveSet, CloseBoxLeavesTheRuleAlone)
{
    NamingRule rule;
    rule.m_strFileSuffix.SetText("_com");
    CDlgSaveSet dlg(rule);
    dlg.show();
    Child<QLineEdit>(dlg, "fileSuffix")->setText("changed");
    Radio(dlg, "网址")->setChecked(true);
    // The close box rejects the dialog, so neither the edited text nor the radio reaches the rule.
    dlg.close();
    EXPECT_EQ(rule.m_strFileSuffix.Text(), "_com");
    EXPECT_EQ(rule.m_nNameSource, 0);
}

TEST(SaveSet, HelpLinkShowsThePlaceholderList)
{
    NamingRule rule;
    CDlgSaveSet dlg(rule);
    auto *link = Child<QLabel>(dlg, "prefixSuffixHelp");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(QStringLiteral("前后缀说明")));
    // The link is fired by emitting its signal, and the message box it opens must carry the whole
    // help text.
    const QString shown = RunClosingMessageBox([&] { emit link->linkActivated("help"); });
    EXPECT_EQ(shown, PrefixSuffixHelpText());

    const QStringList lines = PrefixSuffixHelpText().split('\n');
    const QStringList expected{
        QStringLiteral("相册名那里前后缀一样"),
        QStringLiteral(
            "同时，支持转义字符，当前后缀中含有转义字符时，程序会将转义字符转换为转义字符所表示的字符串"),
        QStringLiteral("转义字符如下（问号为英文的问号，相册名的转义字符只支持?1,?3,?9）："),
        QStringLiteral("?1:相册名称"),
        QStringLiteral("?2:图片在相册中的序号"),
        QStringLiteral("?3:相册在列表中的序号(格式为：1,2,3...)"),
        QStringLiteral("?4:相册在列表中的序号(倒序)"),
        QStringLiteral("?5:相册创建时间(仅QQ群相册有效)"),
        QStringLiteral("?6:选中的相册数"),
        QStringLiteral("?7:总共的相册数(选中的+未选中的)"),
        QStringLiteral("?9:相册在列表中的序号(格式为：0001,0002,0003...)"),
        QStringLiteral("?A:图片在相册中的序号(格式为：0001,0002,0003...)"),
    };
    // The fixed lines close the text, in this order, after the example.
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(lines.mid(lines.size() - expected.size()), expected);
    // Everything before the fixed lines is the example, which must contain _com.jpg and www_.
    const QString example = lines.mid(0, lines.size() - expected.size()).join('\n');
    EXPECT_TRUE(example.contains("_com.jpg"));
    EXPECT_TRUE(example.contains("www_"));
}

TEST(About, ShowsNameAndVersionAndClosesOnOk)
{
    CAboutDlg dlg;
    QStringList texts;
    for (auto *label : dlg.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("岚雀多功能图集收藏家")));
    EXPECT_TRUE(texts.contains(QStringLiteral("版本号：24.12.19.01")));
    bool hasIcon = false;
    for (auto *label : dlg.findChildren<QLabel *>())
        hasIcon = hasIcon || (label->pixmap().width() == 64);
    EXPECT_TRUE(hasIcon);
    dlg.show();
    auto buttons = dlg.findChildren<QPushButton *>();
    // There is a single button, which accepts and hides the box.
    ASSERT_EQ(buttons.size(), 1);
    buttons[0]->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

// ---------------------------------------------------------------- splash

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform warns on every opacity step of a forced fade.
void QuietOpacityWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("does not support setting window opacity")))
        g_previousHandler(type, context, message);
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override { g_previousHandler = qInstallMessageHandler(QuietOpacityWarnings); }
    // Deletes any splash the test left alive, since a QPointer already nulled deletes nothing. It
    // then restores the hooks saved when the fixture was built and the earlier message handler.
    void TearDown() override
    {
        for (auto &splash : m_made)
            delete splash.data();
        CSplashScreenEx::s_endProcess = m_savedEnd;
        CSplashScreenEx::s_canFade = m_savedCanFade;
        qInstallMessageHandler(g_previousHandler);
    }
    // Splashes are made without a parent and tracked, so TearDown can delete any that remain.
    CSplashScreenEx *Make(unsigned style, const QString &text = QString())
    {
        auto *splash = new CSplashScreenEx(nullptr, text, style);
        m_made.append(splash);
        return splash;
    }
    QList<QPointer<CSplashScreenEx>> m_made;
    // Copied when the fixture is constructed, before any test swaps the hooks.
    std::function<void()> m_savedEnd = CSplashScreenEx::s_endProcess;
    std::function<bool()> m_savedCanFade = CSplashScreenEx::s_canFade;
};

TEST_F(SplashTest, KeyColourPixelsAreOutsideTheWindowShape)
{
    // With style 0 the splash takes the picture's size.
    CSplashScreenEx *splash = Make(0);
    const QImage picture = QImage(":/splash.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(splash->size(), picture.size());
    const QRegion shape = splash->mask();
    int keyPixels = 0, shownPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Only the low 24 bits are compared, so alpha plays no part. Each key pixel must lie
            // outside the mask and each other pixel inside it.
            const bool key = (picture.pixel(x, y) & 0xffffff) == (SplashKeyColour() & 0xffffff);
            (key ? keyPixels : shownPixels)++;
            ASSERT_EQ(shape.contains(QPoint(x, y)), !key) << x << "," << y;
        }
    EXPECT_GT(keyPixels, 0);
    // More than half the picture is shown, and the corner pixel is key colour.
    EXPECT_GT(shownPixels, picture.width() * picture.height() / 2);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
}

TEST_F(SplashTest, TextIsWhiteInsideItsRectangleAndCentredVertically)
{
    // Bounding rectangle of the pure white pixels, or null when there are none.
    auto whiteBox = [](const QImage &image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == 0xffffff)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    EXPECT_TRUE(whiteBox(Make(0)->grab().toImage()).isNull()); // the picture has no white

    const QRect box = whiteBox(Make(0, "Gleaner is getting ready")->grab().toImage());
    ASSERT_FALSE(box.isNull());
    // The text must stay within 30,50 to 290,159, whose vertical middle is (50 + 159) / 2 = 104.5;
    // the text's centre must lie within 6 pixels of 105.
    EXPECT_TRUE(QRect(QPoint(30, 50), QPoint(290, 159)).contains(box)) << box.x() << "," << box.y();
    EXPECT_LE(box.left(), 32); // left-aligned
    EXPECT_NEAR(box.center().y(), 105, 6);

    // Long text wraps inside the rectangle instead of running off it.
    const QRect wrapped = whiteBox(Make(0, QString("word ").repeated(40))->grab().toImage());
    EXPECT_TRUE(QRect(QPoint(30, 50), QPoint(290, 159)).contains(wrapped));
    // Wrapping shows as a white area more than twice the height of the short text's.
    EXPECT_GT(wrapped.height(), 2 * box.height());
}

TEST_F(SplashTest, EscEndsTheProcessWhateverTheStyle)
{
    int ended = 0;
    // The hook replaces the real process end, so a press is only counted.
    CSplashScreenEx::s_endProcess = [&] { ++ended; };
    for (unsigned style : {0u, unsigned(CSplashScreenEx::CSS_HIDEONCLICK), 0x0fu}) {
        CSplashScreenEx *splash = Make(style);
        splash->ShowSplash();
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        // An ordinary key goes only to styles without hide-on-click, where it must do nothing;
        // with that style it would hide the splash before Esc arrives.
        if (!(style & CSplashScreenEx::CSS_HIDEONCLICK))
            QApplication::sendEvent(splash, &other);
        EXPECT_EQ(ended, 0);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
        QApplication::sendEvent(splash, &esc);
        EXPECT_EQ(ended, 1) << style;
        ended = 0;
    }
}

TEST_F(SplashTest, ClickOrKeyHidesOnlyWithTheHideOnClickStyle)
{
    // Ending the process anywhere in this test is a failure.
    CSplashScreenEx::s_endProcess = [] { ADD_FAILURE() << "ended"; };
    for (bool byKey : {false, true}) {
        for (unsigned style : {0u, unsigned(CSplashScreenEx::CSS_HIDEONCLICK)}) {
            QPointer<CSplashScreenEx> splash = Make(style);
            splash->ShowSplash();
            ASSERT_TRUE(splash->isVisible());
            if (byKey) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
                QApplication::sendEvent(splash, &key);
            } else {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(160, 100), QPointF(160, 100),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(splash, &press);
            }
            // With hide-on-click the splash deletes itself within 2 s; otherwise it must stay
            // visible for 100 ms.
            if (style & CSplashScreenEx::CSS_HIDEONCLICK)
                EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }, 2000)) << byKey;
            else
                EXPECT_FALSE(WaitFor([&] { return splash.isNull() || !splash->isVisible(); }, 100)) << byKey;
        }
    }
}

TEST_F(SplashTest, DisplayTimeHidesAndDeletesIt)
{
    CSplashScreenEx::s_canFade = [] { return true; };
    for (unsigned style : {0u, unsigned(CSplashScreenEx::CSS_FADEOUT)}) {
        QPointer<CSplashScreenEx> splash = Make(style);
        // With a 150 ms display time the splash is deleted no sooner than 140 ms, both with and
        // without fade-out.
        splash->SetDisplayTime(150);
        splash->ShowSplash();
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(splash->isVisible());
        ASSERT_TRUE(WaitFor([&] { return splash.isNull(); }, 3000)) << style;
        EXPECT_GE(clock.elapsed(), 140);
    }

    // Without a display time it stays.
    QPointer<CSplashScreenEx> stays = Make(0);
    stays->ShowSplash();
    EXPECT_FALSE(WaitFor([&] { return stays.isNull() || !stays->isVisible(); }, 300));
}

TEST_F(SplashTest, ShowsCentredFadingInAndFadesOutOnHide)
{
    // Fading is allowed whatever the platform supports.
    CSplashScreenEx::s_canFade = [] { return true; };
    QPointer<CSplashScreenEx> splash =
        Make(CSplashScreenEx::CSS_FADEIN | CSplashScreenEx::CSS_FADEOUT | CSplashScreenEx::CSS_CENTERSCREEN);
    splash->ShowSplash();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The splash is centred on the available area within 2 pixels and still mostly transparent
    // just after showing.
    EXPECT_LE((splash->geometry().center() - area.center()).manhattanLength(), 2);
    EXPECT_LT(splash->windowOpacity(), 0.5);
    ASSERT_TRUE(WaitFor([&] { return splash->windowOpacity() >= 1.0; }, 3000));

    splash->HideSplash();
    splash->HideSplash(); // a second call while fading is harmless
    // The fade has begun while the splash still exists, and it is deleted afterwards.
    EXPECT_TRUE(WaitFor([&] { return !splash.isNull() && splash->windowOpacity() < 1.0; }, 1000));
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }, 3000));
}

TEST_F(SplashTest, WithoutOpacitySupportItSimplyShowsAndHides)
{
    // With fading refused, the splash is fully opaque at once and hides at once; only its deletion
    // waits for the deferred delete.
    CSplashScreenEx::s_canFade = [] { return false; };
    QPointer<CSplashScreenEx> splash = Make(CSplashScreenEx::CSS_FADEIN | CSplashScreenEx::CSS_FADEOUT);
    splash->ShowSplash();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->windowOpacity(), 1.0);
    splash->HideSplash();
    EXPECT_FALSE(splash->isVisible());
    // Posted deferred deletes are sent by hand, since no event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

} // namespace
