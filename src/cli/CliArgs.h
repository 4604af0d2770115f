// Command-line options of the form "--name value" and plain arguments.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct CliArgs {
    QHash<QString, QString> m_options; // name without "--" -> value (the last one wins)
    QStringList m_positional;

    // Fills args; allowed lists the option names that take a value, flags
    // those that take none. An empty result means success, otherwise it
    // says what is wrong.
    static QString Parse(const QStringList &argv, const QStringList &allowed, CliArgs &args,
                         const QStringList &flags = {});

    // An option or a flag was given.
    bool Has(const QString &name) const { return m_options.contains(name); }
    QString Value(const QString &name, const QString &fallback = QString()) const
    {
        return m_options.value(name, fallback);
    }
    // The option as a whole number within [low, high]; false when it is
    // given and is not one.
    bool Number(const QString &name, int low, int high, int &value) const;
    // The settings folder: --app-dir when given, else the one the desktop
    // program would use when started from the current folder.
    QString AppDir() const;
};
