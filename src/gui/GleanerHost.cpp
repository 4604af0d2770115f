// The engine's host calls. They come from the list-fetch thread, the
// download thread and the picture coordinator; each runs on the window
// thread and the caller waits for it.
#include "GleanerDlg.h"

#include "DesktopNotification.h"
#include "DlgJobReport.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "MyGridCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

const char *const kFetchText = QT_TRANSLATE_NOOP("CGleanerDlg", "获取相册");
const char *const kStopFetchText = QT_TRANSLATE_NOOP("CGleanerDlg", "终止获取");
const char *const kDownloadText = QT_TRANSLATE_NOOP("CGleanerDlg", "下载");
const char *const kStopDownloadText = QT_TRANSLATE_NOOP("CGleanerDlg", "终止下载");

void SetEnabled(const QList<QWidget *> &widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

// What a download locks: everything that would start a second job or
// change where this one saves.
QList<QWidget *> DownloadLocks(const CGleanerDlg &dlg)
{
    return {dlg.m_pSite, dlg.m_pInput, dlg.m_pSavePath, dlg.m_pFetch, dlg.m_pSetPath};
}

} // namespace

void CGleanerDlg::MessageBox(const QString &text)
{
    OnWindowThread([this, &text] {
        QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
        ExecMessageBox(box);
    });
}

bool CGleanerDlg::AskYesNo(const QString &text)
{
    return OnWindowThread([this, &text] {
        if (m_bClosing)
            return false;
        QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        return ExecMessageBox(box) == QMessageBox::Yes;
    });
}

void CGleanerDlg::SetStatusText(int labelId, const QString &text)
{
    OnWindowThread([this, labelId, &text] {
        if (labelId == LABEL_PHASE) {
            // The engine's closing "下载完毕" gives way to the run's summary.
            m_pPhase->setText(m_strRunSummary.isEmpty() ? text : m_strRunSummary);
            m_strRunSummary.clear();
        } else if (labelId == LABEL_DETAIL)
            m_pDetail->setText(text);
    });
}

QString CGleanerDlg::InputText()
{
    return OnWindowThread([this] { return m_pInput->currentText(); });
}

QString CGleanerDlg::SavePathText()
{
    return OnWindowThread([this] { return m_pSavePath->currentText(); });
}

QList<int> CGleanerDlg::CheckedAlbums()
{
    return OnWindowThread([this] {
        FlushAlbumRows();
        return m_pGrid->CheckedAlbums();
    });
}

void CGleanerDlg::ListStartUi()
{
    OnWindowThread([this] {
        SetEnabled({m_pSite, m_pInput, m_pDownload, m_pThumb}, false);
        m_pFetch->setText(tr(kStopFetchText));
        m_pNotice->hide();
        SetListControlsEnabled(false);
    });
}

void CGleanerDlg::ListEndUi(int albums)
{
    OnWindowThread([this, albums] {
        FlushAlbumRows();
        m_nListedAlbums = albums;
        UpdateAlbumTitle();
        SetEnabled({m_pSite, m_pInput, m_pThumb}, true);
        m_pDownload->setEnabled(albums >= 1);
        m_pFetch->setText(tr(kFetchText));
        SetListControlsEnabled(true);
    });
}

void CGleanerDlg::SetListControlsEnabled(bool enabled)
{
    m_pFindLink->setEnabled(enabled);
    m_pFilterLink->setEnabled(enabled);
    m_pExportLink->setEnabled(enabled);
}

void CGleanerDlg::DownloadStartUi()
{
    OnWindowThread([this] {
        m_pDownload->setText(tr(kStopDownloadText));
        SetEnabled(DownloadLocks(*this), false);
        m_nDoneBefore = m_nKnownBefore = m_nCurrentDone = m_nCurrentTotal = 0;
        m_nAlbumPosition = m_nAlbumCount = 0;
        ShowProgress();
        m_pOverall->show();
        m_pProgress->show();
    });
}

void CGleanerDlg::AlbumStarted(int number, int albums, const QString &, int)
{
    OnWindowThread([this, position = number - 1, count = albums] {
        m_nDoneBefore += m_nCurrentDone;
        m_nKnownBefore += m_nCurrentTotal;
        m_nCurrentDone = m_nCurrentTotal = 0;
        m_nAlbumPosition = position;
        m_nAlbumCount = count;
        ShowProgress();
    });
}

void CGleanerDlg::DownloadProgress(int finished, int total)
{
    OnWindowThread([this, finished, total] {
        m_nCurrentDone = finished;
        m_nCurrentTotal = total;
        ShowProgress();
    });
}

// While an album is being listed its count is not known: the album's bar
// is busy rather than at 0 % or at the last album's 100 %.
void CGleanerDlg::ShowProgress()
{
    if (m_nCurrentTotal > 0) {
        m_pProgress->setRange(0, m_nCurrentTotal);
        m_pProgress->setValue(qMin(m_nCurrentDone, m_nCurrentTotal));
    } else {
        m_pProgress->setRange(0, 0);
    }
    const int known = m_nKnownBefore + m_nCurrentTotal;
    m_pOverall->setRange(0, qMax(known, 1));
    m_pOverall->setValue(qMin(m_nDoneBefore + m_nCurrentDone, qMax(known, 1)));
    m_pOverall->setFormat(tr("第%1/%2个相册  %v/%m 张").arg(m_nAlbumPosition + 1).arg(m_nAlbumCount));
}

void CGleanerDlg::DownloadEndUi()
{
    OnWindowThread([this] {
        m_pDownload->setText(tr(kDownloadText));
        SetEnabled(DownloadLocks(*this), true);
        m_pDownload->setEnabled(m_pGrid->Model().AlbumCount() > 0);
        m_pProgress->hide();
        m_pOverall->hide();
        EndOfRun();
    });
}

void CGleanerDlg::OpenFolder(const QString &path)
{
    OnWindowThread([this, &path] {
        if (!m_bClosing)
            OpenExternally(path);
    });
}

bool CGleanerDlg::CtrlKeyDown()
{
    return OnWindowThread(
        [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); });
}

void CGleanerDlg::InputHistoryAdded(const QString &text)
{
    OnWindowThread([this, &text] {
        const QString typed = m_pInput->currentText();
        m_pInput->InsertEntryAtTop(text);
        m_pInput->setEditText(typed);
    });
}

bool CGleanerDlg::SelectAllAlbums()
{
    OnWindowThread([this] {
        FlushAlbumRows();
        m_pGrid->CheckAll(true);
    });
    return true;
}

// The run's end as it was: the summary in the status line, the report
// window when anything failed or an album saved nothing, and a nudge when
// the window is in the background.
void CGleanerDlg::EndOfRun()
{
    if (m_bRetrying) {
        // The retry put its own albums in the engine's list: the grid's
        // albums go back, so that ticks and list agree again.
        m_bRetrying = false;
        m_pEngine->m_pAlbums->Clear();
        for (int i = 0; i < m_pGrid->Model().AlbumCount(); ++i)
            m_pEngine->m_pAlbums->AppendAlbum(m_pGrid->Model().Album(i));
    }
    const JobReport &report = m_pEngine->Report();
    m_strRunSummary = JobSummary(report);
    m_pPhase->setText(m_strRunSummary);
    m_pDetail->clear();
    if (m_bClosing)
        return;
    if (CDlgJobReport::Needed(report)) {
        auto *dialog = new CDlgJobReport(report, this);
        connect(dialog, &CDlgJobReport::RetryRequested, this,
                [this, dialog] { RetryFailed(dialog->Report()); });
        connect(dialog, &CDlgJobReport::OpenFolderRequested, this,
                [this](const QString &folder) { OpenExternally(folder); });
        dialog->show();
    }
    // The person is elsewhere: the task bar and the desktop tell them.
    if (!isActiveWindow()) {
        QApplication::alert(this);
        ShowDesktopNotification(windowTitle(), m_strRunSummary);
    }
}

void CGleanerDlg::RetryFailed(const JobReport &report)
{
    m_bRetrying = true;
    if (!m_pEngine->StartRetry(report))
        m_bRetrying = false;
}
