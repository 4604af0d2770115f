// What a site adapter may read and do. Adapters get this, not the engine:
// the input and the site's settings, the album list and the picture job
// they fill, the family's own state, the stop flags and the browser through
// the front end.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <any>

class CGleanerEngine;
struct AlbumEntry;
struct IniSettings;

class SiteContext {
public:
    explicit SiteContext(CGleanerEngine &engine) : m_engine(engine) {}

    // ---- reading ----
    const IniSettings &Switches() const; // the INI switches, read at list start
    QString AppDir() const;              // the folder of the settings files
    quint16 Options() const;             // the site's option bits (OPT_*)
    int SubType() const;
    void SetSubType(int subType);
    const AlbumEntry &Album(int index) const;
    // An album being listed, to correct from its own page (its real name,
    // its count) before its folder is made.
    AlbumEntry &EditAlbum(int index);
    int AlbumCount() const;
    // The download job of the album being listed.
    int PictureCount() const;
    bool HasPicture(const QString &url) const;
    QString AlbumFolder() const; // ends in '/'
    // The owner's folder under the save path, and a folder under that.
    QString OwnerFolder() const;
    void SetOwnerFolder(const QString &name);
    void SetSubFolder(const QString &name);
    // The front end's input box as it reads now, and whether Ctrl is held.
    QString InputText() const;
    bool CtrlKeyDown() const;

    // The family's own state, kept from the list fetch to the download. A
    // family asking for its type after another family's gets a fresh one.
    template <class State>
    State &Family()
    {
        std::any &slot = StateSlot();
        if (!std::any_cast<State>(&slot))
            slot = State{};
        return *std::any_cast<State>(&slot);
    }

    // ---- stop flags ----
    bool ListStopped() const; // the list fetch was asked to stop
    // The download was asked to stop, or the album met a picture of an
    // earlier run.
    bool DownStopped() const;

    // ---- doing ----
    // Both answer whether to go on: false once the list fetch, or the
    // album's listing, should end.
    bool AddAlbum(const AlbumEntry &album);
    bool AddPicture(QString &url, const QString &description, const QString &headers, int albumIndex,
                    const QString &extra = QString(), const QString &defaultExt = QStringLiteral(".jpg"));
    void Tell(const QString &message);
    bool Ask(const QString &question);

    // ---- the browser, through the front end ----
    bool HasBrowser() const;
    // The embedded browser's cookies for url, when the switch allows them.
    QString BrowserCookies(const QString &url);
    QString CaptureBrowserPage(const QString &url, const QString &wanted, const QString &loading, int number);
    QMap<QString, QString> CaptureApiReplies(const QString &url, const QStringList &names);
    // A PageWindowResult.
    int OpenPageWindow(const QString &url, int autoCloseSeconds);

private:
    std::any &StateSlot();

    CGleanerEngine &m_engine;
};
