/*
 * Builds the end-of-download window from a JobReport it copies. It shows a summary line, one
 * read-only row per album with the reasons in its tool tip, and buttons that emit RetryRequested
 * or OpenFolderRequested. Needed decides whether a run's end warrants the window at all, and
 * JobSummary gives the same head line for the status bar. The dialog deletes itself when closed,
 * so receivers must read Report before that.
 */
#include "DlgJobReport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A listing error comes first. Then an album with nothing listed and nothing skipped. Otherwise
// the failures are grouped by reason.
QString WhyText(const AlbumReport &album)
{
    if (!album.m_strListError.isEmpty())
        return QCoreApplication::translate("CDlgJobReport", "列出图片失败：%1").arg(album.m_strListError);
    if (album.m_nListed == 0 && album.m_nSkipped == 0)
        return QCoreApplication::translate("CDlgJobReport", "没有列出图片");
    return album.GroupedReasons();
}

// Each failed picture with its reason, for the row's tool tip.
QString FailureLines(const AlbumReport &album)
{
    QStringList lines;
    for (const PictureFailure &failure : album.m_failures)
        lines.append(QStringLiteral("%1 — %2").arg(failure.m_strUrl.section(QLatin1Char('\r'), 0, 0),
                                                   failure.m_strReason));
    return lines.join(QLatin1Char('\n'));
}

QTableWidgetItem *Cell(const QString &text, const QString &tip = {})
{
    auto *item = new QTableWidgetItem(text);
    // Enabled and selectable but not editable, so the text can be selected without being changed.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Without its own tip, a cell shows its text, so long album names can be read in full.
    item->setToolTip(tip.isEmpty() ? text : tip);
    return item;
}

// The folder to open: the first album with a failure, else the first.
QString FolderToOpen(const JobReport &report)
{
    for (const AlbumReport &album : report.m_albums)
        if (album.Failed() > 0 || album.SavedNothing())
            return album.m_strFolder;
    return report.m_albums.isEmpty() ? QString() : report.m_albums.first().m_strFolder;
}

} // namespace

QString JobSummary(const JobReport &report)
{
    QString head = QCoreApplication::translate("CDlgJobReport", "下载完毕");
    // "stopped" is a stop by the user. Any other reason is shown inside the "aborted" head. For
    // example, 10 saved and 2 failed after a normal end read "下载完毕：保存 10 张，失败 2 张".
    if (!report.m_strStopReason.isEmpty())
        head = report.m_strStopReason == QLatin1String("stopped")
                   ? QCoreApplication::translate("CDlgJobReport", "下载已停止")
                   : QCoreApplication::translate("CDlgJobReport", "下载已中止（%1）")
                         .arg(report.m_strStopReason);
    QString text =
        QCoreApplication::translate("CDlgJobReport", "%1：保存 %2 张").arg(head).arg(report.Arrived());
    if (report.Failed() > 0)
        text += QCoreApplication::translate("CDlgJobReport", "，失败 %1 张").arg(report.Failed());
    if (report.Skipped() > 0)
        text +=
            QCoreApplication::translate("CDlgJobReport", "，跳过 %1 张（已下载过）").arg(report.Skipped());
    return text;
}

// A run that saved everything it listed, perhaps skipping some, needs no window.
bool CDlgJobReport::Needed(const JobReport &report)
{
    if (!report.m_strStopReason.isEmpty() || report.Failed() > 0)
        return true;
    for (const AlbumReport &album : report.m_albums)
        if (album.SavedNothing())
            return true;
    return false;
}

CDlgJobReport::CDlgJobReport(const JobReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(tr("下载结果"));
    // Owns a copy of the report, so the window can outlive the caller's report and delete itself
    // when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *summary = new QLabel(JobSummary(report), this);

    auto *table = new QTableWidget(int(report.m_albums.size()), 5, this);
    table->setObjectName(QStringLiteral("albums"));
    table->setHorizontalHeaderLabels({tr("相册"), tr("保存"), tr("失败"), tr("跳过"), tr("原因")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < report.m_albums.size(); ++row) {
        const AlbumReport &album = report.m_albums[row];
        table->setItem(row, 0, Cell(album.m_strName));
        table->setItem(row, 1, Cell(QString::number(album.m_nArrived)));
        table->setItem(row, 2, Cell(QString::number(album.Failed())));
        table->setItem(row, 3, Cell(QString::number(album.m_nSkipped)));
        table->setItem(row, 4, Cell(WhyText(album), FailureLines(album)));
    }

    auto *retry = new QPushButton(tr("重试失败的图片"), this);
    // Retry is enabled only when some picture failed.
    retry->setEnabled(report.Failed() > 0);
    auto *open = new QPushButton(tr("打开文件夹"), this);
    auto *closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(retry);
    buttons->addWidget(open);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    resize(640, 320);

    connect(retry, &QPushButton::clicked, this, [this] {
        // Emitted before close, while the dialog and its Report are still there for the receiver.
        emit RetryRequested();
        close();
    });
    connect(open, &QPushButton::clicked, this, [this] { emit OpenFolderRequested(FolderToOpen(m_report)); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}
