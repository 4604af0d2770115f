// The end of a download that did not bring everything: per album what was
// saved, what failed and why, what was skipped; with "重试失败的图片" and
// "打开文件夹". Modeless, so the window stays usable behind it.
#pragma once

#include "JobReport.h"

#include <QDialog>

class QPushButton;

class CDlgJobReport : public QDialog {
    Q_OBJECT
public:
    CDlgJobReport(const JobReport &report, QWidget *parent = nullptr);

    // Whether a run's end needs this window: a failure, an album that
    // saved nothing, or a run cut short.
    static bool Needed(const JobReport &report);
    const JobReport &Report() const { return m_report; }

signals:
    void RetryRequested();
    void OpenFolderRequested(const QString &folder);

private:
    JobReport m_report;
};

// One line for the status bar: what the run saved, failed and skipped.
QString JobSummary(const JobReport &report);
