// The window's actions that meet other tools, clicked in its menus as a
// person does, with file choosers and message boxes answered by the test.
#include "ConnectionSettings.h"
#include "CookieStore.h"
#include "ServerTest.h"
#include "TestWindow.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <sqlite3.h>

using namespace fixture;

namespace {

class InteropMenuTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        QFile::remove(ConnectionSettingsPath());
        window = std::make_unique<TestWindow>(appDir.Path());
        window->show(); // menus are clicked on the screen
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        SetProxy(QString());
        QNetworkProxy::setApplicationProxy(QNetworkProxy());
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        ServerTest::TearDown();
    }

    // Clicks the item of a top menu by their texts; false when not there.
    bool Click(const QString &menu, const QString &item)
    {
        return ClickMenuEntry(window->menuBar(), menu, item);
    }

    TempDir appDir, work;
    std::unique_ptr<TestWindow> window;
};

TEST_F(InteropMenuTest, CookiesTxtGoesInAndOutThroughTheLoginMenu)
{
    WriteFileBytes(work.File("in.txt"),
                   "#HttpOnly_.example.com\tTRUE\t/\tFALSE\t0\tsid\tSECRET1\n"
                   "broken line\n"
                   "pics.example.com\tFALSE\t/\tFALSE\t4102444800\tkeep\tSECRET2\n");
    window->m_strOpenFile = work.File("in.txt");

    ASSERT_TRUE(Click(QStringLiteral("登录"), QStringLiteral("导入cookies.txt")));

    ASSERT_EQ(window->m_messages.size(), 1);
    EXPECT_EQ(
        window->m_messages.last(),
        QStringLiteral(
            "已导入2个cookie。以下各行不是cookie，未导入：\n第2行：not seven fields separated by tabs"));
    EXPECT_EQ(GetUrlCookies(QStringLiteral("http://pics.example.com/")),
              QStringLiteral("sid=SECRET1; keep=SECRET2"));

    window->m_strSaveFile = work.File("out.txt");
    ASSERT_TRUE(Click(QStringLiteral("登录"), QStringLiteral("导出cookies.txt")));
    EXPECT_EQ(window->m_messages.last(), QStringLiteral("已导出2个cookie到：%1").arg(work.File("out.txt")));
    const QByteArray written = ReadFileBytes(work.File("out.txt"));
    EXPECT_TRUE(written.contains("#HttpOnly_.example.com\tTRUE\t/\tFALSE\t0\tsid\tSECRET1\n"));
    EXPECT_TRUE(written.contains("pics.example.com\tFALSE\t/\tFALSE\t4102444800\tkeep\tSECRET2\n"));
    for (const QString &message : window->m_messages)
        EXPECT_FALSE(message.contains(QStringLiteral("SECRET"))) << "a cookie value was shown";
}

// Types text into the dialog's field as a person does: select all, type.
void Type(QDialog &dialog, const char *field, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void ClickOk(QDialog &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

TEST_F(InteropMenuTest, ConnectionSettingsSetTheProxyOfEngineAndBrowser)
{
    QString problem;
    window->m_fnDialog = [&problem](QDialog &dialog) {
        dialog.show();
        Type(dialog, "proxy", QStringLiteral("proxy.example.com"));
        ClickOk(dialog);
        problem = dialog.findChild<QLabel *>(QStringLiteral("problem"))->text();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        Type(dialog, "proxy", QStringLiteral("socks5h://127.0.0.1:1080"));
        Type(dialog, "aria2Url", QStringLiteral("http://nas.local:6800/jsonrpc"));
        Type(dialog, "aria2Secret", QStringLiteral("tok"));
        ClickOk(dialog);
        return dialog.result();
    };

    ASSERT_TRUE(Click(QStringLiteral("设置"), QStringLiteral("网络设置（代理、aria2）")));

    EXPECT_EQ(problem, QStringLiteral("a proxy is written as http://host:port or socks5h://host:port"));
    EXPECT_EQ(CurrentProxy(), QStringLiteral("socks5h://127.0.0.1:1080"));
    const QNetworkProxy browser = QNetworkProxy::applicationProxy();
    EXPECT_EQ(browser.type(), QNetworkProxy::Socks5Proxy);
    EXPECT_EQ(browser.hostName(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(browser.port(), 1080);
    EXPECT_FALSE(QNetworkProxyFactory::usesSystemConfiguration());
    const ConnectionSettings stored = LoadConnectionSettings();
    EXPECT_EQ(stored.m_strAria2Url, QStringLiteral("http://nas.local:6800/jsonrpc"));
    EXPECT_EQ(stored.m_strAria2Secret, QStringLiteral("tok"));
    EXPECT_FALSE(QFile::permissions(ConnectionSettingsPath())
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // An emptied proxy gives the environment back.
    window->m_fnDialog = [](QDialog &dialog) {
        Type(dialog, "proxy", QString());
        ClickOk(dialog);
        return dialog.result();
    };
    ASSERT_TRUE(Click(QStringLiteral("设置"), QStringLiteral("网络设置（代理、aria2）")));
    EXPECT_EQ(CurrentProxy(), QString());
    EXPECT_TRUE(QNetworkProxyFactory::usesSystemConfiguration());
}

TEST_F(InteropMenuTest, BrowserLoginsComeFromTheProfileChosenInTheList)
{
    TempDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.Path().toLocal8Bit());
    const QString root = home.File(".mozilla/firefox");
    for (const char *folder : {"/a.default-release", "/b.work"})
        QDir().mkpath(root + folder);
    WriteFileBytes(root + "/profiles.ini",
                   "[Profile0]\nName=default-release\nIsRelative=1\nPath=a.default-release\n"
                   "[Profile1]\nName=work\nIsRelative=1\nPath=b.work\n");
    for (const char *name : {"a.default-release", "b.work"}) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(root + "/" + name + "/cookies.sqlite").constData(), &db);
        const QByteArray sql = QByteArray(
                                   "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT, "
                                   "name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, "
                                   "isSecure INTEGER, isHttpOnly INTEGER);"
                                   "INSERT INTO moz_cookies (name, value, host, path, expiry, isSecure, "
                                   "isHttpOnly) VALUES ('who', '")
                               + name + "', '.example.com', '/', 4102444800, 0, 1);";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QStringList shown;
    window->m_fnDialog = [&shown](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("profiles"));
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        list->setCurrentRow(1);
        ClickOk(dialog);
        return dialog.result();
    };

    const bool clicked = Click(QStringLiteral("登录"), QStringLiteral("从浏览器导入登录"));
    qputenv("HOME", savedHome);

    ASSERT_TRUE(clicked);
    EXPECT_EQ(shown, (QStringList{"Firefox: default-release", "Firefox: work"}));
    EXPECT_EQ(window->m_messages.value(0), QStringLiteral("已从Firefox: work导入1个cookie"));
    EXPECT_EQ(GetUrlCookies(QStringLiteral("https://pics.example.com/")), QStringLiteral("who=b.work"));
}

TEST_F(InteropMenuTest, SendToAria2AsksForTheDaemonFirst)
{
    ASSERT_TRUE(Click(QStringLiteral("下载列表"), QStringLiteral("发送到aria2")));
    ASSERT_EQ(window->m_messages.size(), 1);
    EXPECT_TRUE(window->m_messages.first().contains(QStringLiteral("aria2的RPC地址")));
}

} // namespace
