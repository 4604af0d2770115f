// The main window in tests: message boxes, dialogs and file choosers
// answer from the test, and the event loop turns while a test waits.
#pragma once

#include "GleanerDlg.h"
#include "UserInput.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QThread>

namespace fixture {

// A window whose message boxes, dialogs and file choosers answer from the
// test instead of waiting for a person.
class TestWindow : public CGleanerDlg {
public:
    using CGleanerDlg::CGleanerDlg;

    QStringList m_messages;
    int m_nAnswer = QMessageBox::No;
    QString m_strSaveFile;
    QString m_strSaveFilter; // the file type kept in the save dialog; empty: the first
    QString m_strOpenFile;
    QStringList m_opened;
    // A dialog is handed to the test when it asks for it, else cancelled.
    std::function<int(QDialog &)> m_fnDialog;

protected:
    int ExecMessageBox(QMessageBox &box) override
    {
        m_messages.append(box.text());
        return box.standardButtons().testFlag(QMessageBox::Yes) ? m_nAnswer : QMessageBox::Ok;
    }
    int RunDialog(QDialog &dialog) override
    {
        return m_fnDialog ? m_fnDialog(dialog) : int(QDialog::Rejected);
    }
    QString ChooseSaveFile(const QString &, const QString &filter, const QString &, QString *chosen) override
    {
        if (chosen)
            *chosen = m_strSaveFilter.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0)
                                                : m_strSaveFilter;
        return m_strSaveFile;
    }
    QString ChooseOpenFile(const QString &) override { return m_strOpenFile; }
    void OpenExternally(const QString &target) override { m_opened.append(target); }
};

} // namespace fixture
