// Driving widgets as a person does: keys go where the keyboard sends them,
// clicks land on what is visible, and tests wait with the event loop
// turning.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <functional>

namespace fixture {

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
        if (c.unicode() < 128)
            QTest::keyClicks(receiver, QString(c));
        else // as an input method delivers it: text without a key code
            QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, QString(c), Qt::NoModifier);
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

// Opens a menu of the bar by a click on its title and clicks its entry, as
// a person does; texts are matched without their mnemonic marks ("&", or
// a "(&L)" after Chinese), the entry by its start. False when the window is not on the screen, or
// either text is not there or not enabled.
inline bool ClickMenuEntry(QMenuBar *bar, const QString &title, const QString &entry)
{
    if (!bar->window()->isVisible())
        return false;
    const auto plain = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
    };
    for (QAction *top : bar->actions()) {
        if (!top->menu() || plain(top->text()) != title)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu *menu = top->menu();
        if (!WaitUntil([menu] { return menu->isVisible(); }, 5000))
            return false;
        for (QAction *action : menu->actions()) {
            if (plain(action->text()).startsWith(entry) && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return true;
            }
        }
        menu->close();
    }
    return false;
}

} // namespace fixture
