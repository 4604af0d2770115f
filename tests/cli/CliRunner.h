// Runs gleaner-cli as a user does: a separate process with its own user
// data folder, optionally pointed at a fixture server.
#pragma once

#include "FixtureServer.h"
#include "TestDirs.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace fixture {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline QProcessEnvironment CliEnvironment(const QString &dataHome, const FixtureServer *server,
                                          bool trustTestCa = true)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GLEANER_CONNECT_TO");
    env.remove("GLEANER_CA_FILE");
    if (server) {
        env.insert("GLEANER_CONNECT_TO", QString::fromStdString(server->ConnectTo()));
        if (trustTestCa)
            env.insert("GLEANER_CA_FILE", QString::fromStdString(server->CaFile()));
    }
    env.insert("XDG_DATA_HOME", dataHome);
    // English own messages and translations whatever the machine's locale;
    // tests of another language set it through extraEnvironment.
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("LANGUAGE");
    return env;
}

// extraEnvironment: "NAME=value" entries set on top.
inline CliRun RunCli(const QStringList &args, const QString &dataHome, const FixtureServer *server = nullptr,
                     bool trustTestCa = true, const QStringList &extraEnvironment = {})
{
    QProcess process;
    QProcessEnvironment env = CliEnvironment(dataHome, server, trustTestCa);
    for (const QString &entry : extraEnvironment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(GLEANER_CLI_PATH, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Every file under folder, relative to it, sorted.
inline QStringList SavedFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The lines of a "--progress json" stream, each parsed; a line that is not
// a JSON object fails the test.
inline QList<QJsonObject> JsonEvents(const QString &stream)
{
    QList<QJsonObject> events;
    for (const QString &line : stream.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        EXPECT_TRUE(document.isObject()) << "not a JSON object: " << line.toStdString();
        events.append(document.object());
    }
    return events;
}

// The "event" field of each.
inline QStringList EventNames(const QList<QJsonObject> &events)
{
    QStringList names;
    for (const QJsonObject &event : events)
        names.append(event.value(QStringLiteral("event")).toString());
    return names;
}

} // namespace fixture
