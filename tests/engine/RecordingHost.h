// A host for engine tests: answers from fields the test sets and records
// what the engine showed.
#pragma once

#include "EngineHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <utility>

class RecordingHost : public CEngineHost {
public:
    void MessageBox(const QString &text) override { Record(m_messages, text); }
    bool AskYesNo(const QString &text) override
    {
        Record(m_questions, text);
        return m_bYes;
    }
    void SetStatusText(int labelId, const QString &text) override
    {
        std::lock_guard lock(m_lock);
        m_status.append({labelId, text});
        if (m_onStatus)
            m_onStatus(labelId, text);
    }
    QString InputText() override { return m_strInput; }
    QString SavePathText() override { return m_strSavePath; }
    QList<int> CheckedAlbums() override { return m_checked; }
    void DownloadStartUi() override { Record(m_events, QStringLiteral("start")); }
    void DownloadEndUi() override { Record(m_events, QStringLiteral("end")); }
    void OpenFolder(const QString &path) override { Record(m_openedFolders, path); }
    void ShowAlbumRow(int index) override { Record(m_events, QStringLiteral("row %1").arg(index)); }
    void ListStartUi() override { Record(m_events, QStringLiteral("list start")); }
    void ListEndUi(int albums) override { Record(m_events, QStringLiteral("list end %1").arg(albums)); }
    bool CtrlKeyDown() override { return m_bCtrl; }
    void InputHistoryAdded(const QString &text) override { Record(m_events, "history " + text); }
    bool SelectAllAlbums() override
    {
        Record(m_events, QStringLiteral("select all"));
        return m_bAutoDownload;
    }
    int OpenPageWindow(const QString &url, int autoCloseSeconds) override
    {
        Record(m_pages, QStringLiteral("%1 %2").arg(url).arg(autoCloseSeconds));
        if (m_onPage)
            m_onPage(url);
        return PAGE_CLOSED;
    }
    // The embedded browser's cookies, as a test sets them.
    QString BrowserCookies(const QString &url) override
    {
        Record(m_browserAsked, url);
        return m_strBrowserCookies;
    }
    void AlbumDownloaded(int, int pictures) override
    {
        Record(m_events, QStringLiteral("album %1").arg(pictures));
    }

    // Texts shown on one label, in order.
    QStringList StatusTexts(int labelId) const
    {
        std::lock_guard lock(m_lock);
        QStringList texts;
        for (const auto &[id, text] : m_status)
            if (id == labelId)
                texts.append(text);
        return texts;
    }
    QStringList Messages() const { return Copy(m_messages); }
    QStringList Questions() const { return Copy(m_questions); }
    QStringList Events() const { return Copy(m_events); }
    QStringList OpenedFolders() const { return Copy(m_openedFolders); }
    // Page windows opened, as "address autoCloseSeconds".
    QStringList Pages() const { return Copy(m_pages); }
    // Addresses the browser's cookies were asked for.
    QStringList BrowserAsked() const { return Copy(m_browserAsked); }

    QString m_strInput;
    QString m_strSavePath;
    QList<int> m_checked;
    bool m_bYes = true;
    bool m_bCtrl = false;
    bool m_bAutoDownload = false;
    QString m_strBrowserCookies; // empty: no browser, or not logged in
    // Called when a page window opens, on the engine's thread (a test may
    // set the cookies a login would leave).
    std::function<void(const QString &)> m_onPage;
    // Called on every status text, on the engine's thread.
    std::function<void(int, const QString &)> m_onStatus;

private:
    void Record(QStringList &list, const QString &text)
    {
        std::lock_guard lock(m_lock);
        list.append(text);
    }
    // An array of its own: a shared one would be released outside the
    // lock, where the thread sanitizer cannot follow Qt's reference counts.
    QStringList Copy(const QStringList &list) const
    {
        std::lock_guard lock(m_lock);
        QStringList copy;
        copy.reserve(list.size());
        for (const QString &text : list)
            copy.append(text);
        return copy;
    }

    mutable std::mutex m_lock;
    QList<std::pair<int, QString>> m_status;
    QStringList m_messages, m_questions, m_events, m_openedFolders, m_pages, m_browserAsked;
};
