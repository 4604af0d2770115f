// The window's actions that meet other tools, clicked in its menus as a
// person does, with file choosers and message boxes answered by the test.
#include "CookieStore.h"
#include "ServerTest.h"
#include "TestWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>

using namespace fixture;

namespace {

class InteropMenuTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        window = std::make_unique<TestWindow>(appDir.Path());
    }

    // Clicks the item of a top menu by their texts; false when not there.
    bool Click(const QString &menu, const QString &item)
    {
        for (QAction *top : window->menuBar()->actions()) {
            if (top->text() != menu)
                continue;
            emit top->menu()->aboutToShow();
            for (QAction *action : top->menu()->actions())
                if (action->text() == item && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
        }
        return false;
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

    ASSERT_TRUE(Click(QStringLiteral("<登录>"), QStringLiteral("导入cookies.txt")));

    ASSERT_EQ(window->m_messages.size(), 1);
    EXPECT_EQ(
        window->m_messages.last(),
        QStringLiteral(
            "已导入2个cookie。以下各行不是cookie，未导入：\n第2行：not seven fields separated by tabs"));
    EXPECT_EQ(GetUrlCookies(QStringLiteral("http://pics.example.com/")),
              QStringLiteral("sid=SECRET1; keep=SECRET2"));

    window->m_strSaveFile = work.File("out.txt");
    ASSERT_TRUE(Click(QStringLiteral("<登录>"), QStringLiteral("导出cookies.txt")));
    EXPECT_EQ(window->m_messages.last(), QStringLiteral("已导出2个cookie到：%1").arg(work.File("out.txt")));
    const QByteArray written = ReadFileBytes(work.File("out.txt"));
    EXPECT_TRUE(written.contains("#HttpOnly_.example.com\tTRUE\t/\tFALSE\t0\tsid\tSECRET1\n"));
    EXPECT_TRUE(written.contains("pics.example.com\tFALSE\t/\tFALSE\t4102444800\tkeep\tSECRET2\n"));
    for (const QString &message : window->m_messages)
        EXPECT_FALSE(message.contains(QStringLiteral("SECRET"))) << "a cookie value was shown";
}

} // namespace
