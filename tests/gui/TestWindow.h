// The main window in tests: message boxes, dialogs and file choosers
// answer from the test, and the event loop turns while a test waits.
#pragma once

#include "GleanerDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QThread>

#include <functional>

namespace fixture {

// A window whose message boxes, dialogs and file choosers answer from the
// test instead of waiting for a person.
class TestWindow : public CGleanerDlg {
public:
    using CGleanerDlg::CGleanerDlg;

    QStringList m_messages;
    int m_nAnswer = QMessageBox::No;
    QString m_strSaveFile;
    QStringList m_opened;

protected:
    int ExecMessageBox(QMessageBox &box) override
    {
        m_messages.append(box.text());
        return box.standardButtons().testFlag(QMessageBox::Yes) ? m_nAnswer : QMessageBox::Ok;
    }
    int RunDialog(QDialog &) override { return QDialog::Rejected; }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override
    {
        return m_strSaveFile;
    }
    void OpenExternally(const QString &target) override { m_opened.append(target); }
};

// Turns the event loop until done() holds; false after timeoutMs.
inline bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Where a key from the keyboard goes: as Qt routes it, to an open popup
// (its focus child, or the popup itself) before the focused widget.
inline QWidget *KeyboardReceiver()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// Types text as a person does: each key goes where the keyboard sends it
// at that moment.
inline void TypeIntoFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *receiver = KeyboardReceiver();
        if (!receiver)
            return;
        QTest::keyClicks(receiver, QString(c));
    }
}

// A click on a widget: as with a mouse, a click outside an open popup
// closes the popup first.
inline void ClickOn(QWidget *widget)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Presses a key (with modifiers) where the keyboard sends it.
inline void PressInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget *receiver = KeyboardReceiver())
        QTest::keyClick(receiver, key, modifiers);
}

} // namespace fixture
