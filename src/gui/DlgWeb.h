// The two browser windows: the login window (dialog 145), whose logins stay
// in the browser profile, and the page window (dialog 133), which hands the
// cookies a page leaves to the engine's own store, so every request sees a
// login made there. Adapters open the page window when a page needs a
// person (a code to type, a password).
#pragma once

#include <QDialog>
#include <QNetworkCookie>

class CWebBrowser;

// A page source as the browser's script gives it (a JSON string literal)
// made readable: escaped quotes, "<", line feeds and tabs put back.
QString DecodePageSource(QString json);
class QLineEdit;
class QPushButton;
class QTimer;

class CDlgWeb : public QDialog {
    Q_OBJECT
public:
    CDlgWeb(const QString &startUrl, QWidget *parent = nullptr);
    CWebBrowser *Browser() const { return m_pBrowser; }
    void OnOpen(); // button 1026 "打开"

    // What "打开" loads for a typed text: "http://" in front unless it
    // begins with "http" (any case) or is "about:blank".
    static QString OpenAddress(const QString &typed);

private:
    QString m_strStartUrl;
    QLineEdit *m_pAddress = nullptr;
    CWebBrowser *m_pBrowser = nullptr;
};

class CDlgWebOpen : public QDialog {
    Q_OBJECT
public:
    enum Result { CLOSED_BY_TIMER = 1, CLOSED_BY_USER = 2 };

    // autoClose: seconds after which the window closes itself (0 never).
    CDlgWebOpen(const QString &url, int autoClose, QWidget *parent = nullptr);
    CWebBrowser *Browser() const { return m_pBrowser; }
    void OnOpen(); // button 1026 "打开"

    // The QQ page token of a page's inner HTML: the quoted value after
    // "qzonetoken", kept only when longer than 20 characters.
    static QString QzoneTokenOf(const QString &innerHtml);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc and the close box

private:
    void OnTimer();
    void Finish(int result);
    void CopyEngineCookiesIn(const QString &url);
    void CopyCookiesOut();

    QString m_strUrl;
    int m_nAutoClose = 0;
    int m_nCounter = 0;
    bool m_bClosing = false;
    QLineEdit *m_pAddress = nullptr;
    CWebBrowser *m_pBrowser = nullptr;
    QTimer *m_pTimer = nullptr;
    QList<QNetworkCookie> m_added; // cookies the pages set while open
};
