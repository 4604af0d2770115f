// The engine's host in a terminal: messages and progress on standard error,
// no windows. Questions take the answer given on the command line, or are
// asked on the terminal.
#pragma once

#include "EngineHost.h"
#include "JsonProgress.h"

#include <QStringList>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

class CliHost : public CEngineHost {
public:
    explicit CliHost(FILE *err);

    void MessageBox(const QString &text) override;
    bool AskYesNo(const QString &text) override;
    void SetStatusText(int labelId, const QString &text) override;
    QString InputText() override { return m_strInput; }
    QString SavePathText() override { return m_strSavePath; }
    QList<int> CheckedAlbums() override { return m_checked; }
    void DownloadProgress(int finished, int total) override;
    void PictureFailed(const QString &url, const QString &reason) override;
    int OpenPageWindow(const QString &url, int autoCloseSeconds) override;
    bool CtrlKeyDown() override { return m_bMoods; }
    void JobStarted(int albums) override;
    void AlbumStarted(int number, int albums, const QString &name, int declared) override;
    void PictureDone(const QString &url, const QString &path, qint64 bytes, const QString &reason) override;
    void AlbumDone(int number, const AlbumReport &album) override;
    void JobDone(const JobReport &report) override;

    // From now on, progress and messages go to the error stream as JSON
    // events, one a line, instead of a bar and text.
    void UseJsonProgress() { m_pJson = std::make_unique<JsonProgress>(m_err); }
    bool JsonProgressOn() const { return m_pJson != nullptr; }

    struct Failure {
        QString m_strUrl;
        QString m_strReason;
    };
    // Failed pictures in the order reported.
    QList<Failure> Failures() const;

    QString m_strInput;
    QString m_strSavePath;
    QList<int> m_checked;
    enum Answer { ANSWER_NO, ANSWER_YES, ANSWER_ASK };
    Answer m_answer = ANSWER_NO;
    bool m_bMoods = false; // add the QQ moods album even to an empty list

private:
    void EndProgressLine();
    bool AskOnTerminal();

    FILE *m_err;
    const bool m_bTerminal;
    mutable std::mutex m_lock;
    bool m_bProgressShown = false; // a bar is on the current terminal line
    std::chrono::steady_clock::time_point m_lastLine{};
    QList<Failure> m_failures;
    std::unique_ptr<JsonProgress> m_pJson;
};
