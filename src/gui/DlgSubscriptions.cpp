/*
 * Lists the library's subscriptions in a read-only table, one row per subscription, and keeps a
 * copy of the list so that table rows map to Subscription records by index. Rename and remove go
 * straight to the library, and each is followed by a reload of the table. Update and update-all
 * only record Chosen and accept, leaving the caller to run the updates. Refusals from the library
 * are shown with its own error text.
 */
#include "DlgSubscriptions.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CDlgSubscriptions::CDlgSubscriptions(Library &library, const QStringList &siteNames, QWidget *parent)
    : QDialog(parent), m_library(library), m_siteNames(siteNames)
{
    setWindowTitle(tr("订阅"));
    m_pTable = new QTableWidget(0, 6, this);
    m_pTable->setHorizontalHeaderLabels(
        {tr("名称"), tr("网站"), tr("输入"), tr("保存路径"), tr("上次更新"), tr("新图片")});
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();
    // Tab leaves the table for the buttons instead of moving between cells.
    m_pTable->setTabKeyNavigation(false);

    auto *buttons = new QDialogButtonBox(this);
    m_pUpdate = buttons->addButton(tr("更新(&U)"), QDialogButtonBox::ActionRole);
    QPushButton *all = buttons->addButton(tr("全部更新(&A)"), QDialogButtonBox::ActionRole);
    m_pRename = buttons->addButton(tr("重命名(&R)"), QDialogButtonBox::ActionRole);
    m_pRemove = buttons->addButton(tr("删除(&D)"), QDialogButtonBox::ActionRole);
    buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    connect(m_pUpdate, &QPushButton::clicked, this, [this] { UpdateSelected(false); });
    connect(all, &QPushButton::clicked, this, [this] { UpdateSelected(true); });
    connect(m_pRename, &QPushButton::clicked, this, &CDlgSubscriptions::RenameSelected);
    connect(m_pRemove, &QPushButton::clicked, this, &CDlgSubscriptions::RemoveSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Update and remove take any number of rows, while rename takes exactly one.
    connect(m_pTable, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool one = !Selected().isEmpty();
        m_pUpdate->setEnabled(one);
        m_pRename->setEnabled(Selected().size() == 1);
        m_pRemove->setEnabled(one);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable);
    layout->addWidget(buttons);
    resize(720, 320);
    Fill();
}

void CDlgSubscriptions::Fill()
{
    // Reloaded from the library each time, so the table reflects what renames or removals really
    // did.
    m_subscriptions = m_library.Subscriptions();
    m_pTable->setRowCount(int(m_subscriptions.size()));
    for (int row = 0; row < m_subscriptions.size(); ++row) {
        const Subscription &s = m_subscriptions[row];
        const QStringList cells = {
            s.m_strName,
            m_siteNames.value(s.m_nSite, QString::number(s.m_nSite)),
            s.m_strInput,
            s.m_strSaveDir,
            s.m_lastUpdate.isValid()
                ? s.m_lastUpdate.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                : tr("从未"),
            s.m_nLastNew < 0 ? QString() : QString::number(s.m_nLastNew),
        };
        for (int column = 0; column < cells.size(); ++column)
            m_pTable->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    m_pTable->resizeColumnsToContents();
    // The buttons start disabled until a row is selected again.
    m_pUpdate->setEnabled(false);
    m_pRename->setEnabled(false);
    m_pRemove->setEnabled(false);
    if (!m_subscriptions.isEmpty())
        m_pTable->setFocus();
}

QList<Subscription> CDlgSubscriptions::Selected() const
{
    QList<Subscription> selected;
    for (const QModelIndex &row : m_pTable->selectionModel()->selectedRows())
        selected.append(m_subscriptions.value(row.row()));
    return selected;
}

void CDlgSubscriptions::UpdateSelected(bool all)
{
    m_chosen = all ? m_subscriptions : Selected();
    // Update-all with no subscriptions, or update with none selected, leaves the dialog open.
    if (!m_chosen.isEmpty())
        accept();
}

void CDlgSubscriptions::RenameSelected()
{
    const QList<Subscription> selected = Selected();
    if (selected.size() != 1)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("重命名订阅"), tr("新名称："), QLineEdit::Normal,
                                               selected.first().m_strName, &ok)
                             .trimmed();
    // Cancel, an empty name or the same name changes nothing.
    if (!ok || name.isEmpty() || name == selected.first().m_strName)
        return;
    if (!m_library.RenameSubscription(selected.first().m_strName, name))
        Refused();
    Fill();
}

void CDlgSubscriptions::RemoveSelected()
{
    const QList<Subscription> selected = Selected();
    if (selected.isEmpty()
        || QMessageBox::question(this, tr("删除订阅"),
                                 tr("确定删除%1个订阅吗？已下载的图片不会删除。").arg(selected.size()))
               != QMessageBox::Yes)
        return;
    // Each removal is tried on its own, and a refused one is reported without stopping the rest.
    for (const Subscription &s : selected)
        if (!m_library.RemoveSubscription(s.m_strName))
            Refused();
    Fill();
}

void CDlgSubscriptions::Refused()
{
    QMessageBox::warning(this, tr("订阅"), m_library.Error());
}
