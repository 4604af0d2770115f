// What the shops' browser tests share: the window with its hidden browser,
// offscreen, a list fetch whose single item downloads by itself, and the
// files it saved.
#pragma once

#include "BrowserWindowTest.h"
#include "TextToolkit.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>

namespace fixture {

inline const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "picture";

inline Reply Html(const std::string &html)
{
    return Reply::Text(html, "text/html; charset=utf-8");
}

inline Reply Picture()
{
    return Reply::Text(kJpeg, "image/jpeg");
}

class ShopItemsBrowserTest : public BrowserWindowTest {
protected:
    void SetUp() override
    {
        BrowserWindowTest::SetUp();
        // The item pages write their descriptions in late, by script.
        SetRealWaitCap(100);
        StartWindow();
        window->SetSaveFolder(saveDir.Path());
    }

    // The list fetch as the user starts it; a single item then downloads
    // by itself.
    void FetchAndDownload(int site, const QString &input)
    {
        ASSERT_NO_FATAL_FAILURE(Fetch(site, input));
        ASSERT_EQ(window->Engine().m_pAlbums->Count(), 1) << window->m_messages.join('|').toStdString();
        ASSERT_TRUE(WaitUntil(
            [this] { return window->m_pPhase->text().startsWith(QStringLiteral("下载完毕")); }, 60000));
    }

    // Saved files, as paths below the save folder.
    QStringList Saved() const
    {
        QStringList saved;
        QDirIterator files(saveDir.Path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The engine's own marker of each album folder.
            if (!path.endsWith(QLatin1String("/pic.kro")))
                saved.append(path.mid(saveDir.Path().size() + 1));
        }
        saved.sort();
        return saved;
    }

    TempDir saveDir;
};

} // namespace fixture
