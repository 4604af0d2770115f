// The window's actions that meet other tools: cookies.txt files in and out
// of the engine's cookie store.
#include "GleanerDlg.h"

#include "CookieStore.h"
#include "CookiesTxt.h"
#include "MenuCommands.h"
#include "WholeFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What an import did, for a person: counts and the numbers of bad lines,
// never a cookie's text.
QString ImportSummary(const CookieMerge &merge, const QList<BadCookieLine> &bad)
{
    QString text = QStringLiteral("已导入%1个cookie").arg(merge.m_nTaken);
    if (merge.m_nExpired > 0)
        text += QStringLiteral("，%1个已过期").arg(merge.m_nExpired);
    QStringList lines;
    for (const BadCookieLine &line : bad)
        lines << QStringLiteral("第%1行：%2").arg(line.m_nLine).arg(line.m_strReason);
    if (!lines.isEmpty())
        text += QStringLiteral("。以下各行不是cookie，未导入：\n") + lines.join(QLatin1Char('\n'));
    return text;
}

} // namespace

void CGleanerDlg::AddInteropItems(QMenu *login)
{
    auto add = [this](QMenu *menu, int id, const QString &text) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, id] { OnInteropCommand(id); });
        m_actions.insert(id, action);
    };
    login->addSeparator();
    add(login, CMD_COOKIES_IMPORT, QStringLiteral("导入cookies.txt"));
    add(login, CMD_COOKIES_EXPORT, QStringLiteral("导出cookies.txt"));
}

void CGleanerDlg::OnInteropCommand(int id)
{
    if (id == CMD_COOKIES_IMPORT)
        ImportCookiesFile();
    else if (id == CMD_COOKIES_EXPORT)
        ExportCookiesFile();
}

void CGleanerDlg::ImportCookiesFile()
{
    const QString path = ChooseOpenFile(QDir::homePath());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox(QStringLiteral("无法读取文件：%1（%2）").arg(path, file.errorString()));
        return;
    }
    const CookiesTxt parsed = ParseCookiesTxt(file.readAll());
    const CookieMerge merge = MergeCookies(parsed.m_cookies);
    if (!merge.m_strSaveFailure.isEmpty())
        MessageBox(QStringLiteral("cookie未能保存：%1").arg(merge.m_strSaveFailure));
    else
        MessageBox(ImportSummary(merge, parsed.m_badLines));
}

void CGleanerDlg::ExportCookiesFile()
{
    const QList<NetscapeCookie> cookies = StoredCookies();
    if (cookies.isEmpty()) {
        MessageBox(QStringLiteral("还没有任何cookie可以导出，请先登录。"));
        return;
    }
    const QString path = ChooseSaveFile(QDir::homePath() + QStringLiteral("/cookies.txt"),
                                        QStringLiteral("cookies.txt (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const QString failure = WriteWholeFile(path, FormatCookiesTxt(cookies), kOwnerOnly);
    MessageBox(failure.isEmpty() ? QStringLiteral("已导出%1个cookie到：%2").arg(cookies.size()).arg(path)
                                 : QStringLiteral("导出失败：%1").arg(failure));
}
