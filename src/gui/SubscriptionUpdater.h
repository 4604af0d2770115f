// The window's side of the library: "订阅" saves the fetched list's input
// as a subscription, and an update lists each chosen subscription again in
// the window and downloads only what the library does not have.
#pragma once

#include "Library.h"

#include <QObject>

#include <memory>

class CGleanerDlg;
class QMenu;
class QMenuBar;
class QTimer;

class SubscriptionUpdater : public QObject {
    Q_OBJECT
public:
    // Opens the user's library and gives it to the window's engine; without
    // it, the menu says why when used.
    explicit SubscriptionUpdater(CGleanerDlg &window);

    QMenu *BuildMenu(QMenuBar *bar);
    // "订阅当前列表": the fetched list's site, sub-type, input and save folder,
    // with the site's naming rule, under a name the user gives.
    void SubscribeCurrentList();
    // "管理订阅": the subscriptions; an update chosen there starts at once.
    void ManageSubscriptions();
    // Updates the subscriptions one after another.
    void Update(const QList<Subscription> &subscriptions);
    bool Updating() const { return !m_current.m_strName.isEmpty(); }

private:
    bool LibraryUsable();
    void StartNext();
    void CheckFinished();

    CGleanerDlg &m_window;
    std::shared_ptr<Library> m_library;
    QList<Subscription> m_queue;
    Subscription m_current;
    QTimer *m_pWatch = nullptr;
};
