// The subscriptions as the window shows them: each with its site, input,
// save folder, last update and the new pictures it brought, and the
// buttons to update, rename or remove them.
#pragma once

#include "Library.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class CDlgSubscriptions : public QDialog {
    Q_OBJECT
public:
    CDlgSubscriptions(Library &library, const QStringList &siteNames, QWidget *parent = nullptr);

    // After "更新" or "全部更新": the subscriptions to update, in order.
    const QList<Subscription> &Chosen() const { return m_chosen; }
    QTableWidget *Table() const { return m_pTable; }

private:
    void Fill();
    QList<Subscription> Selected() const;
    void UpdateSelected(bool all);
    void RenameSelected();
    void RemoveSelected();
    void Refused();

    Library &m_library;
    QStringList m_siteNames;
    QList<Subscription> m_subscriptions;
    QList<Subscription> m_chosen;
    QTableWidget *m_pTable = nullptr;
    QPushButton *m_pUpdate = nullptr;
    QPushButton *m_pRename = nullptr;
    QPushButton *m_pRemove = nullptr;
};
