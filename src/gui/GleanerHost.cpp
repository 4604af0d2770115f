// The engine's host calls. They come from the list-fetch thread, the
// download thread and the picture coordinator; each runs on the window
// thread and the caller waits for it.
#include "GleanerDlg.h"

#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "MyGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kFetchText = QStringLiteral("获取相册");
const QString kStopFetchText = QStringLiteral("终止获取");
const QString kDownloadText = QStringLiteral("下载");
const QString kStopDownloadText = QStringLiteral("终止下载");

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
        QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        return ExecMessageBox(box) == QMessageBox::Yes;
    });
}

void CGleanerDlg::SetStatusText(int labelId, const QString &text)
{
    OnWindowThread([this, labelId, &text] {
        if (labelId == LABEL_PHASE)
            m_pPhase->setText(text);
        else if (labelId == LABEL_DETAIL)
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
        m_pFetch->setText(kStopFetchText);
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
        m_pFetch->setText(kFetchText);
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
        m_pDownload->setText(kStopDownloadText);
        SetEnabled(DownloadLocks(*this), false);
        m_pProgress->setValue(0);
        m_pProgress->show();
    });
}

void CGleanerDlg::DownloadEndUi()
{
    OnWindowThread([this] {
        m_pDownload->setText(kDownloadText);
        SetEnabled(DownloadLocks(*this), true);
        m_pProgress->hide();
    });
}

void CGleanerDlg::DownloadProgress(int finished, int total)
{
    OnWindowThread([this, finished, total] {
        m_pProgress->setRange(0, qMax(total, 1));
        m_pProgress->setValue(qMin(finished, qMax(total, 1)));
    });
}

void CGleanerDlg::OpenFolder(const QString &path)
{
    OnWindowThread([this, &path] { OpenExternally(path); });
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
