/*
 * Runs subscription updates through the main window. The constructor opens the library, and
 * BuildMenu adds actions to save the current list as a subscription, to manage subscriptions, or
 * to update them all. An update copies the chosen subscriptions into m_queue. StartNext then fills
 * the window's site, sub-type, input and save-path boxes from the first entry, sets the engine's
 * naming-rule override and presses fetch. A 200 ms timer polls CheckFinished until the engine is
 * idle, records the result and starts the next entry. A non-empty m_current name is what
 * Updating() reads as an update in progress.
 */
#include "SubscriptionUpdater.h"

#include "DlgSubscriptions.h"
#include "GleanerDlg.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "NamingRuleJson.h"

#include <QComboBox>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

SubscriptionUpdater::SubscriptionUpdater(CGleanerDlg &window) : QObject(&window), m_window(window)
{
    // The library is kept even when Open fails, so that LibraryUsable can show its Error() later.
    // Only an open library is handed to the engine.
    auto library = std::make_shared<Library>();
    if (library->Open(Library::DefaultPath())) {
        m_library = library;
        m_window.Engine().SetLibrary(m_library);
    } else {
        m_library = library; // closed: its Error() says why
    }
    // Completion is read from the engine's state rather than from a signal, so it is polled every
    // 200 ms once StartNext starts the timer.
    m_pWatch = new QTimer(this);
    m_pWatch->setInterval(200);
    connect(m_pWatch, &QTimer::timeout, this, &SubscriptionUpdater::CheckFinished);
}

QMenu *SubscriptionUpdater::BuildMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("订阅(&S)"));
    menu->addAction(tr("订阅当前列表(&S)"), this, &SubscriptionUpdater::SubscribeCurrentList);
    menu->addAction(tr("管理订阅(&M)…"), this, &SubscriptionUpdater::ManageSubscriptions);
    menu->addAction(tr("更新全部订阅(&U)"), this, [this] {
        if (LibraryUsable())
            Update(m_library->Subscriptions());
    });
    return menu;
}

bool SubscriptionUpdater::LibraryUsable()
{
    if (m_library->IsOpen())
        return true;
    m_window.MessageBox(tr("图片库无法使用：%1").arg(m_library->Error()));
    return false;
}

void SubscriptionUpdater::SubscribeCurrentList()
{
    CGleanerEngine &engine = m_window.Engine();
    if (!LibraryUsable())
        return;
    // The subscription copies the list just fetched, so it is refused while no albums are listed
    // or while a fetch or download is still running.
    if (engine.m_pAlbums->Count() == 0 || engine.ThreadsBusy()) {
        m_window.MessageBox(tr("请先获取相册列表，再订阅"));
        return;
    }
    Subscription subscription;
    subscription.m_strInput = m_window.m_pInput->currentText().trimmed();
    subscription.m_strSaveDir = m_window.m_pSavePath->currentText().trimmed();
    if (subscription.m_strSaveDir.isEmpty()) {
        m_window.MessageBox(tr("请先设置保存路径"));
        return;
    }
    subscription.m_nSite = engine.m_nSite;
    // A sub-type is stored only when the site's family offers sub-type choices. Otherwise -1 is
    // stored, which StartNext reads as leaving the sub-type box alone.
    const bool subTypes = !FamilyOf(engine.Families(), engine.m_nSite)->m_subTypeChoices.isEmpty();
    subscription.m_nSubType = subTypes ? m_window.m_pSubType->currentIndex() : -1;
    subscription.m_namingRule = NamingRuleToJson(engine.Rule());
    bool ok = false;
    subscription.m_strName = QInputDialog::getText(&m_window, tr("订阅"), tr("订阅名称："), QLineEdit::Normal,
                                                   subscription.m_strInput, &ok)
                                 .trimmed();
    // Cancelling or giving an empty name ends quietly. A name already in use is refused by
    // AddSubscription, and its Error() is shown.
    if (!ok || subscription.m_strName.isEmpty())
        return;
    if (!m_library->AddSubscription(subscription)) {
        m_window.MessageBox(m_library->Error());
        return;
    }
    m_window.SetStatusText(LABEL_PHASE, tr("已订阅“%1”").arg(subscription.m_strName));
}

void SubscriptionUpdater::ManageSubscriptions()
{
    if (!LibraryUsable())
        return;
    CDlgSubscriptions dialog(*m_library, FamilyNames(m_window.Engine().Families()), &m_window);
    if (dialog.exec() == QDialog::Accepted)
        Update(dialog.Chosen());
}

void SubscriptionUpdater::Update(const QList<Subscription> &subscriptions)
{
    // Updating() stays true while m_current has a name, so a second update is refused until the
    // queue has drained.
    if (Updating() || m_window.Engine().ThreadsBusy()) {
        m_window.MessageBox(tr("请等当前的获取或下载结束后再更新"));
        return;
    }
    m_queue = subscriptions;
    StartNext();
}

// Puts the subscription into the window's boxes, as if the user had typed
// it, and fetches its list; the engine downloads every album it finds.
void SubscriptionUpdater::StartNext()
{
    // m_current is reset before the empty-queue check, so that Updating() turns false once the
    // last subscription is done.
    m_current = Subscription();
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.takeFirst();
    CGleanerEngine &engine = m_window.Engine();
    m_window.m_pSite->setCurrentIndex(m_current.m_nSite);
    if (m_current.m_nSubType >= 0)
        m_window.m_pSubType->setCurrentIndex(m_current.m_nSubType);
    m_window.m_pInput->setEditText(m_current.m_strInput);
    m_window.m_pSavePath->setEditText(m_current.m_strSaveDir);
    NamingRule rule;
    // If the stored naming JSON cannot be read, no override is set and the engine keeps its own
    // rule for this fetch.
    if (NamingRuleFromJson(m_current.m_namingRule, rule))
        engine.SetRuleOverride(rule);
    // This is requested before OnFetchClicked, so that the list this fetch produces is followed by
    // downloading its albums.
    engine.DownloadAfterNextList();
    m_window.SetStatusText(LABEL_PHASE, tr("正在更新订阅“%1”").arg(m_current.m_strName));
    m_window.OnFetchClicked();
    m_pWatch->start();
}

// Once the list fetch and its download have ended: the subscription is
// marked with what arrived (when the list came), and the next one starts.
void SubscriptionUpdater::CheckFinished()
{
    CGleanerEngine &engine = m_window.Engine();
    // The check returns while anything is still working, and the timer calls it again 200 ms
    // later.
    if (engine.ThreadsBusy() || engine.m_nListState.load() != LIST_IDLE
        || engine.m_nDownState.load() != DOWN_IDLE)
        return;
    m_pWatch->stop();
    // The override is cleared so that later fetches by hand use the site's own rule again.
    engine.SetRuleOverride(std::nullopt);
    const JobReport &report = engine.Report();
    // Only a run that listed albums and was not stopped is recorded, with the count that arrived.
    // After a stop the queue is cleared, so StartNext finds it empty and resets m_current.
    if (engine.m_pAlbums->Count() > 0 && report.m_strStopReason.isEmpty())
        m_library->MarkUpdated(m_current.m_strName, QDateTime::currentDateTimeUtc(), report.Arrived());
    if (!report.m_strStopReason.isEmpty())
        m_queue.clear(); // a stop ends the whole update
    StartNext();
}
