// The connection settings of the window: the proxy for the engine and the
// embedded browser, and the aria2 daemon that "发送到aria2" hands pictures
// to. OK checks the addresses (a problem is shown in the dialog, which
// stays open) and writes the record; the caller saves and applies it.
#pragma once

#include <QDialog>

struct ConnectionSettings;
class QLabel;
class QLineEdit;

class CDlgConnectionSet : public QDialog {
    Q_OBJECT
public:
    CDlgConnectionSet(ConnectionSettings &settings, QWidget *parent = nullptr);
    void accept() override;

private:
    ConnectionSettings &m_settings;
    QLineEdit *m_pProxy = nullptr;
    QLineEdit *m_pAria2Url = nullptr;
    QLineEdit *m_pAria2Secret = nullptr;
    QLabel *m_pProblem = nullptr;
};

// Points the embedded browser at the proxy (type, host and port are what
// it takes); an empty one, or one it cannot use (SOCKS4), leaves it on the
// system's settings.
void ApplyBrowserProxy(const QString &proxy);
