// The two settings dialogs of the current site: download parameters
// (dialog 131) and the naming rule (dialog 130). OK writes the record;
// the caller saves soft.dat.
#pragma once

#include <QDialog>

struct DownloadParams;
struct NamingRule;
class QLineEdit;
class QRadioButton;

class CDlgDownSet : public QDialog {
    Q_OBJECT
public:
    CDlgDownSet(DownloadParams &params, QWidget *parent = nullptr);
    void accept() override; // refuses bad values with "参数错误：" and the field

private:
    QString Problem(DownloadParams &read) const;

    DownloadParams &m_params;
    QLineEdit *m_pWorkers = nullptr;
    QLineEdit *m_pTimeout = nullptr;
    QLineEdit *m_pMinSize = nullptr;
    QLineEdit *m_pMaxSize = nullptr;
};

class CDlgSaveSet : public QDialog {
    Q_OBJECT
public:
    CDlgSaveSet(NamingRule &rule, QWidget *parent = nullptr);
    void accept() override;

private:
    NamingRule &m_rule;
    QLineEdit *m_pFilePrefix = nullptr;
    QLineEdit *m_pFileSuffix = nullptr;
    QLineEdit *m_pReplaceFrom = nullptr;
    QLineEdit *m_pReplaceTo = nullptr;
    QLineEdit *m_pFolderPrefix = nullptr;
    QLineEdit *m_pFolderSuffix = nullptr;
    QRadioButton *m_pNameSource[3] = {};
    QRadioButton *m_pFolderMode[2] = {};
};

// The "前后缀说明" text of the naming dialog.
QString PrefixSuffixHelpText();

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
};
