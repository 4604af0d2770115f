// Machine-readable progress for scripts and front ends: each event of a
// download run as one JSON object on a line of its own ("--progress json").
// Any downloading command switches it on through its CliHost.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <mutex>
#include <optional>

struct AlbumReport;
struct CliArgs;
struct JobReport;

class JsonProgress {
public:
    explicit JsonProgress(FILE *stream) : m_stream(stream) {}

    void JobStarted(int albums);
    void AlbumStarted(int number, int albums, const QString &name, int declared);
    // reason empty: the picture arrived.
    void PictureDone(const QString &url, const QString &path, qint64 bytes, const QString &reason);
    void AlbumDone(int number, const AlbumReport &album);
    void JobDone(const JobReport &report);
    // What the engine tells or asks a person, and the answer it took (none
    // yet when the person is asked on the terminal).
    void Message(const QString &text);
    void Question(const QString &text, std::optional<bool> answer);

private:
    void Emit(QJsonObject event);

    FILE *m_stream;
    std::mutex m_lock; // pictures are told from worker threads
};

// The option that chooses it, for CliArgs::Parse, and its reading: false
// (with problem set) when the value is not one the commands know.
inline const QString kProgressOption = QStringLiteral("progress");
bool JsonProgressWanted(const CliArgs &args, QString &problem);
