// Subscriptions in the window: "订阅当前列表" after a fetch, then an update
// from "管理订阅" that fetches only the new picture, as a person does it.
#include "DlgSubscriptions.h"
#include "GleanerDlg.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "Library.h"
#include "QqGroupReplies.h"
#include "ServerTest.h"
#include "SubscriptionUpdater.h"
#include "TestWindow.h"
#include "UserInput.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <mutex>

using namespace fixture;

namespace {

class SubscriptionsTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        static QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        QFile::remove(Library::DefaultPath());
        server->Route(kGroupHost, kGroupAlbumsPath, [](const RecordedRequest &request) {
            const bool first = request.query.find("&start=0&") != std::string::npos;
            return Reply::Text(
                first
                    ? R"(shine2_Callback({"data":{"album":[{"coverurl" : "", "createtime" : "2015-01-02 10:20:30", "id" : "A1", "title" : "Trip", "photocnt" : 2, "x" : 0},]}}))"
                    : "shine2_Callback({})");
        });
        server->Route(kGroupHost, kGroupPhotosPath, [this](const RecordedRequest &request) {
            if (request.query.find("&start=0&") == std::string::npos)
                return Reply::Text("shine4_Callback({})");
            std::string photos;
            std::lock_guard lock(m_lock);
            for (const std::string &file : m_files)
                photos += R"({"bheight" : 1, "rawurl" : "http:\/\/pics.qq.com\/)" + file + R"(", "name" : ")"
                          + file + R"(", "desc" : ""},)";
            return Reply::Text("shine4_Callback({\"data\":{\"photos\":[" + photos + "]}})");
        });
        for (const char *path : {"/1.jpg", "/2.jpg", "/3.jpg"})
            server->Route("pics.qq.com", path, Reply::Text(std::string("\xFF\xD8") + path, "image/jpeg"));
        window = std::make_unique<TestWindow>(appDir.Path());
        window->Start(false);
        ASSERT_TRUE(
            WaitUntil([this] { return window->Engine().m_bReady.load() == 1 && window->isVisible(); }));
    }

    void TearDown() override
    {
        window->close();
        window.reset();
        ServerTest::TearDown();
    }

    bool WaitForIdle()
    {
        return WaitUntil([this] {
            CGleanerEngine &engine = window->Engine();
            return engine.m_nListState.load() == 0 && engine.m_nDownState.load() == 0 && !engine.ThreadsBusy()
                   && !window->m_pSubscriptions->Updating();
        });
    }

    // Clicks an entry of the subscription menu.
    void Trigger(const QString &text)
    {
        EXPECT_TRUE(ClickMenuEntry(window->menuBar(), QStringLiteral("订阅"), text)) << text.toStdString();
    }

    // Runs fn on the modal dialog that the next step opens, once it is the
    // active window (offscreen, a window becomes active when asked).
    static void OnNextDialog(std::function<void(QWidget *)> fn)
    {
        QTimer::singleShot(0, [fn] {
            ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
            QWidget *dialog = QApplication::activeModalWidget();
            QApplication::setActiveWindow(dialog);
            fn(dialog);
        });
    }

    std::mutex m_lock;
    std::vector<std::string> m_files = {"1.jpg", "2.jpg"};
    TempDir appDir, saveDir;
    std::unique_ptr<TestWindow> window;
};

std::vector<std::string> PicturePaths(const FixtureServer &server)
{
    std::vector<std::string> paths;
    for (const RecordedRequest &request : server.Requests())
        if (request.host == "pics.qq.com")
            paths.push_back(request.path);
    return paths;
}

TEST_F(SubscriptionsTest, SubscribeTheListThenUpdateFetchesOnlyTheNewPicture)
{
    window->m_pSite->setCurrentIndex(0);
    window->m_pSubType->setCurrentIndex(1);
    window->m_pInput->setEditText("123456");
    window->m_pSavePath->setEditText(saveDir.Path());
    window->m_pFetch->click();
    ASSERT_TRUE(WaitForIdle());

    // The name the dialog proposes is typed over, as a person would.
    OnNextDialog([](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        ASSERT_TRUE(WaitUntil([edit] { return QApplication::focusWidget() == edit; }, 5000));
        PressInFocus(Qt::Key_A, Qt::ControlModifier);
        TypeIntoFocus("group");
        PressInFocus(Qt::Key_Return);
    });
    Trigger(QStringLiteral("订阅当前列表"));
    Library library;
    ASSERT_TRUE(library.Open(Library::DefaultPath()));
    ASSERT_EQ(library.Subscriptions().size(), 1);
    EXPECT_EQ(library.Subscriptions()[0].m_strName, "group");
    EXPECT_EQ(library.Subscriptions()[0].m_nSubType, 1);

    // A first update downloads both pictures, a second only the new one.
    auto updateAll = [this] {
        OnNextDialog([](QWidget *dialog) {
            auto *table = dialog->findChild<QTableWidget *>();
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->item(0, 0)->text(), "group");
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text().startsWith(QStringLiteral("全部更新")))
                    ClickOn(button);
        });
        Trigger(QStringLiteral("管理订阅"));
        ASSERT_TRUE(WaitForIdle());
    };
    updateAll();
    EXPECT_EQ(PicturePaths(*server).size(), 2u);
    {
        std::lock_guard lock(m_lock);
        m_files.push_back("3.jpg");
    }
    server->ClearRequests();
    updateAll();
    EXPECT_EQ(PicturePaths(*server), std::vector<std::string>{"/3.jpg"});
    const Subscription updated = library.Subscriptions()[0];
    EXPECT_TRUE(updated.m_lastUpdate.isValid());
    EXPECT_EQ(updated.m_nLastNew, 1);
    EXPECT_TRUE(window->m_messages.isEmpty()) << window->m_messages.join('\n').toStdString();
}

} // namespace
