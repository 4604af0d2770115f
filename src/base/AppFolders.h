// Where the program keeps its settings and caches. Installed, it follows the
// desktop's conventions (~/.config/gleaner, ~/.cache/gleaner); a start folder
// that already holds the settings files is a portable copy and keeps them
// where they are.
#pragma once

#include <QString>
#include <QStringList>

// Window state and help links of the desktop program.
inline constexpr char kWindowStateName[] = "gleaner.ini";

struct AppFolders {
    QString m_strSettings; // soft.dat, the switches file, gleaner.ini
    QString m_strCache;    // pages kept for a look after a browser capture
    QString m_strCovers;   // the cover thumbnails of the album grid
    QString m_strStart;    // the folder the program was started from
};

// Everything in dir, covers in dir/tmp, as the program has always kept them.
AppFolders PortableFolders(const QString &dir);
// Portable when start holds soft.dat or the switches file, else the user's
// folders (from XDG_CONFIG_HOME and XDG_CACHE_HOME, or their defaults). A portable start folder's settings
// files are also copied to the user's settings folder while that has no soft.dat (see MigrateSettings), so
// the installed program, started from anywhere, finds them there.
// The settings and cache folders returned exist (when they can be made).
AppFolders ChooseAppFolders(const QString &start);
// Copies soft.dat, the switches file and gleaner.ini from one folder to the
// other when the other has no soft.dat yet. Copies, never moves, and never
// replaces a file the other folder has. Returns the names copied.
QStringList MigrateSettings(const QString &from, const QString &to);
