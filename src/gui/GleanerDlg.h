// The main window: site and input boxes, the album grid, the download
// controls and the menus. It owns the engine and answers the engine's host
// calls on the window thread; worker threads reach it through blocking
// queued calls.
#pragma once

#include "AppFolders.h"
#include "EngineHost.h"
#include "JobReport.h"
#include "Records.h"
#include "RemoteConfig.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

class CHistoryBox;
class CDlgFind;
class CGleanerEngine;
class CMyGridCtrl;
class CSplashScreenEx;
class SubscriptionUpdater;
class CDlgWebOpen;
class CWebBrowser;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QDialog;
class QGroupBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QSettings;

// The clipboard's text, empty when it holds none (window thread only).
QString GetClipboardText();

// Where a login-menu command starts, and in which window.
struct LoginTarget {
    QString m_strUrl;
    bool m_bBrowserWindow = false; // the login window; else the page window
};
// box: the trimmed input text; firstSubType: the sub-type box shows its
// first entry.
LoginTarget LoginTargetFor(int command, const QString &box, bool firstSubType, int loginMode);

class CGleanerDlg : public QMainWindow, public CEngineHost {
    Q_OBJECT
public:
    explicit CGleanerDlg(const AppFolders &folders, QWidget *parent = nullptr);
    // Everything in one folder, as a portable copy keeps it.
    explicit CGleanerDlg(const QString &appDir, QWidget *parent = nullptr);
    ~CGleanerDlg() override;

    // Start-up: the window's initial state, the splash window (when asked)
    // and the start-up thread; the window shows once the site list is in.
    void Start(bool withSplash = true);

    CGleanerEngine &Engine() { return *m_pEngine; }
    CMyGridCtrl &Grid() { return *m_pGrid; }

    // Buttons and links, public for the tests.
    void OnFetchClicked();    // 1004
    void OnDownloadClicked(); // 1005
    void OnSetPathClicked();  // 1007
    void OnOpenPathClicked(); // 1008
    void OnSelectAllToggled(bool checked);
    void OnThumbToggled(bool checked);
    void OnFindLink();
    void OnFilterLink();
    void OnExportLink();
    // Shows only the albums whose name contains keyword (empty: all).
    void ApplyFilter(const QString &keyword);
    // Source detection on the input box, and the site-selection handler.
    void DetectSourceFromInput();
    void OnSiteSelected();
    // Menu commands by id, the action of one, and the menus' check marks.
    void OnMenuCommand(int id);
    QAction *MenuAction(int id) const;
    void UpdateMenuState();
    // The login window of a login-menu command (the embedded browser's).
    virtual void OpenLoginWindow(int command);
    // Puts a dropped or chosen folder into the save-path box and history.
    void SetSaveFolder(QString path);

    // Rows handed over by the list thread that the grid does not show yet
    // go in now (they also go in by themselves, a block at a time).
    void FlushAlbumRows();

    // CEngineHost
    void MessageBox(const QString &text) override;
    bool AskYesNo(const QString &text) override;
    void SetStatusText(int labelId, const QString &text) override;
    QString InputText() override;
    QString SavePathText() override;
    QList<int> CheckedAlbums() override;
    void ShowAlbumRow(int index) override;
    void ListStartUi() override;
    void ListEndUi(int albums) override;
    void DownloadStartUi() override;
    void DownloadEndUi() override;
    void OpenFolder(const QString &path) override;
    bool CtrlKeyDown() override;
    void InputHistoryAdded(const QString &text) override;
    bool SelectAllAlbums() override;
    void AlbumStarted(int number, int albums, const QString &name, int declared) override;
    void DownloadProgress(int finished, int total) override;
    int OpenPageWindow(const QString &url, int autoCloseSeconds) override;
    bool HasBrowser() override;
    QString BrowserPageSource(bool innerHtml) override;
    void BrowserOpen(const QString &url) override;
    QString BrowserCookies(const QString &url) override;
    QString CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading,
                               int number) override;
    QMap<QString, QString> CaptureApiReplies(const QString &url, const QStringList &names) override;
    void JobDone(const JobReport &report) override; // InteropMenu.cpp

    // The hidden browser of the window (none without the "initWeb" switch
    // or without Qt WebEngine).
    CWebBrowser *HiddenBrowser() const { return m_pBrowser; }
    void InitHiddenBrowser();

    // Controls, for the tests and the screenshots.
    QComboBox *m_pSite = nullptr;        // 1002
    QComboBox *m_pSubType = nullptr;     // 1035
    CHistoryBox *m_pInput = nullptr;     // 1001
    QPushButton *m_pFetch = nullptr;     // 1004
    QPushButton *m_pDownload = nullptr;  // 1005
    CHistoryBox *m_pSavePath = nullptr;  // 1000
    QPushButton *m_pSetPath = nullptr;   // 1007
    QPushButton *m_pOpenPath = nullptr;  // 1008
    QGroupBox *m_pAlbumGroup = nullptr;  // 1011
    QCheckBox *m_pSelectAll = nullptr;   // 1012
    QCheckBox *m_pThumb = nullptr;       // 1014
    QLabel *m_pFindLink = nullptr;       // 1034
    QLabel *m_pFilterLink = nullptr;     // 1036
    QLabel *m_pExportLink = nullptr;     // 1037
    QLabel *m_pUpdateLink = nullptr;     // 1030
    QLabel *m_pContactLink = nullptr;    // 1032
    QLabel *m_pPhase = nullptr;          // 1009
    QLabel *m_pDetail = nullptr;         // 1006
    QLabel *m_pNotice = nullptr;         // 1013
    QLabel *m_pFreeText = nullptr;       // 1031
    QProgressBar *m_pProgress = nullptr; // the current album's pictures
    QProgressBar *m_pOverall = nullptr;  // the run's pictures, as far as known
    CDlgFind *m_pFind = nullptr;
    SubscriptionUpdater *m_pSubscriptions = nullptr;

signals:
    // The site list is in and the window is shown (message 1439 and the
    // rest of the start-up thread).
    void Ready();

protected:
    // Every message box of the window goes through here (tests answer).
    virtual int ExecMessageBox(QMessageBox &box);
    virtual int RunDialog(QDialog &dialog);
    // The file dialogs, for the same reason.
    virtual QString ChooseFolder(const QString &start);
    // filter may hold several, separated by ";;"; the one the person kept
    // goes to *chosen.
    virtual QString ChooseSaveFile(const QString &start, const QString &filter, const QString &suffix,
                                   QString *chosen = nullptr);
    virtual QString ChooseOpenFile(const QString &start);
    // Opens an address or folder with the desktop.
    virtual void OpenExternally(const QString &target);

    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildShortcuts();
    void OnStopKey();
    void ShowProgress();
    void EndOfRun();
    void RetryFailed(const JobReport &report);
    bool InputIsFetchable();
    bool CloseAgreed();
    void StopAndWaitForThreads();
    void InitialInput();
    void InitialSavePath();
    void StartUpThread();
    void OnConfigLoaded();
    void PlaceFirstWindow();
    void FillSites(const QStringList &names);
    void SetupAlbumGrid();
    void UpdateAlbumTitle();
    void SetListControlsEnabled(bool enabled);
    void OnListCommand(int id);
    // Cookies, browser logins, aria2 and the proxy (InteropMenu.cpp).
    void AddInteropItems(QMenu *login, QMenu *settings, QMenu *lists);
    void OnInteropCommand(int id);
    void ImportCookiesFile();
    void ExportCookiesFile();
    void ImportBrowserCookies();
    void EditConnectionSettings();
    void SendToAria2();
    void ExportAria2List();
    void SaveSettings();
    void CheckForUpdate();
    QString LinkAddress(const char *key) const;
    // Whether the browser can run; says once when it cannot.
    bool BrowserUsable();

    // Runs fn on the window thread and waits for it: worker threads never
    // touch a widget themselves.
    template <typename Fn>
    auto OnWindowThread(Fn &&fn)
    {
        using Result = decltype(fn());
        if (QThread::currentThread() == thread())
            return fn();
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(this, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(
                this, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    AppFolders m_folders;
    QString m_strAppDir; // the settings folder
    std::unique_ptr<CGleanerEngine> m_pEngine;
    CMyGridCtrl *m_pGrid = nullptr;
    QPointer<CSplashScreenEx> m_pSplash;
    RemoteConfig m_config;
    std::unique_ptr<QSettings> m_pWindowState;
    QHash<int, QAction *> m_actions;
    CWebBrowser *m_pBrowser = nullptr;
    QPointer<CDlgWebOpen> m_pWebOpen; // the modeless page window
    bool m_bToldNoBrowser = false;
    std::atomic<bool> m_bHandingOff{false}; // the running job goes to aria2

    bool m_bThumbMode = false;
    int m_nThumbWidth = 113;
    int m_nThumbHeight = 120;
    int m_nListedAlbums = -1; // albums of the last list fetch, -1 while none ended

    // The download run's progress: pictures of the albums done, pictures
    // of the current album, and where the run is among the ticked albums.
    int m_nDoneBefore = 0;
    int m_nKnownBefore = 0;
    int m_nCurrentDone = 0;
    int m_nCurrentTotal = 0;
    int m_nAlbumPosition = 0;
    int m_nAlbumCount = 0;
    bool m_bRetrying = false;           // the run retries a report's failures
    QString m_strRunSummary;            // shown in place of the engine's last phase text
    bool m_bClosing = false;            // the user agreed to close: nothing more is asked
    std::atomic<bool> m_bStarted{true}; // the start-up thread has returned
    std::thread m_startThread;

    // Albums on their way from the list thread to the grid: the list
    // thread never waits for the window to draw a row.
    std::mutex m_rowLock;
    QList<AlbumEntry> m_pendingRows;
    bool m_bPendingClear = false; // the rows start a new list
    bool m_bFlushQueued = false;
};
