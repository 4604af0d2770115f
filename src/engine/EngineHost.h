// What the engine asks of a front end. The desktop window answers on its
// window thread (worker threads reach it through blocking queued calls); the
// terminal front end answers in the terminal; tests answer with scripts.
//
// Every call may come from the list-fetch thread, the download thread or the
// picture coordinator, and waits for its answer.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Status labels of the main window.
enum StatusLabel : int {
    LABEL_PHASE = 1009,  // "正在下载第%d/%d个图集", "下载完毕", ...
    LABEL_DETAIL = 1006, // "已获取到%d张图片信息", "已下载%d/%d......", ...
};

// Answers of the page window.
enum PageWindowResult : int {
    PAGE_TIMED_OUT = 1,
    PAGE_CLOSED = 2,
};

class CEngineHost {
public:
    virtual ~CEngineHost() = default;

    virtual void MessageBox(const QString &text) = 0;
    virtual bool AskYesNo(const QString &text) = 0;
    virtual void SetStatusText(int labelId, const QString &text) = 0;

    // The texts of the input box (1001) and of the save-path box (1000).
    virtual QString InputText() = 0;
    virtual QString SavePathText() = 0;
    // Album indices ticked for a download, in grid order.
    virtual QList<int> CheckedAlbums() = 0;
    // A new album was appended at this index.
    virtual void ShowAlbumRow(int index) { (void)index; }

    // Locking and unlocking the controls around a list fetch and a download.
    // A list fetch ends with the number of albums found.
    virtual void ListStartUi() {}
    virtual void ListEndUi(int albums) { (void)albums; }
    virtual void DownloadStartUi() {}
    virtual void DownloadEndUi() {}

    virtual void OpenFolder(const QString &path) { (void)path; }

    // The list fetch: whether the Ctrl key is held at this moment (it adds
    // the QQ moods album to an empty list), and the input text that was
    // just put at the top of the input history.
    virtual bool CtrlKeyDown() { return false; }
    virtual void InputHistoryAdded(const QString &text) { (void)text; }
    // A single-album input wants its download started at once: tick every
    // album and return true, or return false when this front end starts no
    // download by itself.
    virtual bool SelectAllAlbums() { return false; }

    // A download run starts the album at position (from 0) of count ticked.
    virtual void AlbumStarted(int position, int count) { (void)position, (void)count; }
    // Pictures of the current album finished so far, whenever it changes.
    virtual void DownloadProgress(int finished, int total) { (void)finished, (void)total; }
    // A picture that did not arrive, with the reason, once its album ends.
    virtual void PictureFailed(const QString &url, const QString &reason) { (void)url, (void)reason; }
    // An album's pictures are all counted (message 1437).
    virtual void AlbumDownloaded(int seconds, int pictures) { (void)seconds, (void)pictures; }

    // The modal page window on an address (message 1438); autoCloseSeconds 0
    // means never. Returns a PageWindowResult.
    virtual int OpenPageWindow(const QString &url, int autoCloseSeconds)
    {
        (void)url, (void)autoCloseSeconds;
        return PAGE_CLOSED;
    }

    // The embedded-browser bridge (message 1058). Front ends without a
    // browser answer with empty texts.
    virtual QString BrowserPageSource(bool innerHtml)
    {
        (void)innerHtml;
        return QString();
    }
    virtual void BrowserOpen(const QString &url) { (void)url; }
    // Whether this front end has an embedded browser for the captures below
    // (the terminal front end has none).
    virtual bool HasBrowser() { return false; }
    // The hidden browser loads url; its page source is read every 1.5 s
    // until it shows wanted (and no longer loading, when given), at most
    // 20 s. Returns the last source read, also written to "<number>.html".
    virtual QString CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading,
                                       int number)
    {
        (void)url, (void)wanted, (void)loading, (void)number;
        return QString();
    }
    // The hidden browser loads url and keeps the bodies of its background
    // replies whose address contains a name, at most 15 s or until every
    // name has one. A name that got no body maps to "".
    virtual QMap<QString, QString> CaptureApiReplies(const QString &url, const QStringList &names)
    {
        (void)url, (void)names;
        return {};
    }
    virtual QString BrowserCookies(const QString &url)
    {
        (void)url;
        return QString();
    }
};
