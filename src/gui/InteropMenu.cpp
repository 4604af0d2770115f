// The window's actions that meet other tools: cookies.txt files in and out
// of the engine's cookie store, the proxy and aria2 settings, and handing
// the ticked albums to aria2.
#include "GleanerDlg.h"

#include "Aria2HandOff.h"
#include "ConnectionSettings.h"
#include "CookieStore.h"
#include "CookiesTxt.h"
#include "DlgBrowserImport.h"
#include "DlgConnection.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "MenuCommands.h"
#include "WholeFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What an import did, for a person: counts and the numbers of bad lines,
// never a cookie's text.
QString ImportSummary(const CookieMerge &merge, const QList<BadCookieLine> &bad)
{
    QString text = QCoreApplication::translate("CGleanerDlg", "已导入%1个cookie").arg(merge.m_nTaken);
    if (merge.m_nExpired > 0)
        text += QCoreApplication::translate("CGleanerDlg", "，%1个已过期").arg(merge.m_nExpired);
    QStringList lines;
    for (const BadCookieLine &line : bad)
        lines << QCoreApplication::translate("CGleanerDlg", "第%1行：%2")
                     .arg(line.m_nLine)
                     .arg(line.m_strReason);
    if (!lines.isEmpty())
        text += QCoreApplication::translate("CGleanerDlg", "。以下各行不是cookie，未导入：\n")
                + lines.join(QLatin1Char('\n'));
    return text;
}

} // namespace

void CGleanerDlg::AddInteropItems(QMenu *login, QMenu *settings, QMenu *lists)
{
    auto add = [this](QMenu *menu, int id, const QString &text) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, id] { OnInteropCommand(id); });
        m_actions.insert(id, action);
    };
    login->addSeparator();
    add(login, CMD_COOKIES_IMPORT, tr("导入cookies.txt"));
    add(login, CMD_COOKIES_EXPORT, tr("导出cookies.txt"));
    add(login, CMD_COOKIES_FROM_BROWSER, tr("从浏览器导入登录"));
    settings->addSeparator();
    add(settings, CMD_CONNECTION_SETTINGS, tr("网络设置（代理、aria2）"));
    add(lists, CMD_EXPORT_ARIA2_LIST, tr("导出aria2下载列表"));
    add(lists, CMD_SEND_TO_ARIA2, tr("发送到aria2"));
}

void CGleanerDlg::OnInteropCommand(int id)
{
    if (id == CMD_COOKIES_IMPORT)
        ImportCookiesFile();
    else if (id == CMD_COOKIES_EXPORT)
        ExportCookiesFile();
    else if (id == CMD_COOKIES_FROM_BROWSER)
        ImportBrowserCookies();
    else if (id == CMD_CONNECTION_SETTINGS)
        EditConnectionSettings();
    else if (id == CMD_SEND_TO_ARIA2)
        SendToAria2();
    else if (id == CMD_EXPORT_ARIA2_LIST)
        ExportAria2List();
}

void CGleanerDlg::ImportBrowserCookies()
{
    const QList<BrowserProfile> profiles = FindBrowserProfiles(QDir::homePath());
    if (profiles.isEmpty()) {
        MessageBox(tr("没有找到Firefox、Chromium或Chrome的浏览器配置。"));
        return;
    }
    CDlgBrowserImport dialog(profiles, this);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.ChosenProfile() < 0)
        return;
    const BrowserProfile &profile = profiles[dialog.ChosenProfile()];
    const BrowserCookieRead read = ReadBrowserCookies(profile);
    const CookieMerge merge = MergeCookies(read.m_cookies);
    QString text =
        merge.m_strSaveFailure.isEmpty()
            ? tr("已从%1导入%2个cookie").arg(ProfileTitle(profile), QString::number(merge.m_nTaken))
            : tr("cookie未能保存：%1").arg(merge.m_strSaveFailure);
    if (!read.m_problems.isEmpty())
        text += tr("\n未能读取：") + read.m_problems.join(QLatin1Char('\n'));
    MessageBox(text);
}

void CGleanerDlg::EditConnectionSettings()
{
    ConnectionSettings settings = LoadConnectionSettings();
    CDlgConnectionSet dialog(settings, this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const QString failure = SaveConnectionSettings(settings);
    if (!failure.isEmpty())
        MessageBox(tr("网络设置未能保存：%1").arg(failure));
    SetProxy(settings.m_strProxy);
    ApplyBrowserProxy(settings.m_strProxy);
}

void CGleanerDlg::ExportAria2List()
{
    const QString path =
        ChooseSaveFile(m_pSavePath->currentText(), QStringLiteral("aria2 (*.txt)"), QStringLiteral("txt"));
    if (!path.isEmpty() && !m_pEngine->ExportAria2List(path))
        MessageBox(tr("没有可导出的网址，或者文件无法写入：%1").arg(path));
}

void CGleanerDlg::SendToAria2()
{
    const ConnectionSettings settings = LoadConnectionSettings();
    if (settings.m_strAria2Url.isEmpty()) {
        MessageBox(tr("请先在“设置”菜单的“网络设置”里填写aria2的RPC地址。"));
        return;
    }
    m_bHandingOff = true;
    const bool started =
        m_pEngine->StartHandOff(Aria2HandOff(settings.m_strAria2Url, settings.m_strAria2Secret));
    if (!started) {
        m_bHandingOff = false;
        MessageBox(tr("正在获取或下载，请等它结束后再发送。"));
    }
}

// A hand-off ends with what aria2 took and why the rest was refused.
void CGleanerDlg::JobDone(const JobReport &report)
{
    if (!m_bHandingOff.exchange(false))
        return;
    QStringList reasons;
    for (const AlbumReport &album : report.m_albums)
        if (!album.GroupedReasons().isEmpty())
            reasons << QStringLiteral("%1：%2").arg(album.m_strName, album.GroupedReasons());
    QString text = tr("已发送%1张图片到aria2，%2张失败").arg(report.Sent()).arg(report.Failed());
    if (!reasons.isEmpty())
        text += QStringLiteral("\n") + reasons.join(QLatin1Char('\n'));
    MessageBox(text);
}

void CGleanerDlg::ImportCookiesFile()
{
    const QString path = ChooseOpenFile(QDir::homePath());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox(tr("无法读取文件：%1（%2）").arg(path, file.errorString()));
        return;
    }
    const CookiesTxt parsed = ParseCookiesTxt(file.readAll());
    const CookieMerge merge = MergeCookies(parsed.m_cookies);
    if (!merge.m_strSaveFailure.isEmpty())
        MessageBox(tr("cookie未能保存：%1").arg(merge.m_strSaveFailure));
    else
        MessageBox(ImportSummary(merge, parsed.m_badLines));
}

void CGleanerDlg::ExportCookiesFile()
{
    const QList<NetscapeCookie> cookies = StoredCookies();
    if (cookies.isEmpty()) {
        MessageBox(tr("还没有任何cookie可以导出，请先登录。"));
        return;
    }
    const QString path = ChooseSaveFile(QDir::homePath() + QStringLiteral("/cookies.txt"),
                                        QStringLiteral("cookies.txt (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const QString failure = WriteWholeFile(path, FormatCookiesTxt(cookies), kOwnerOnly);
    MessageBox(failure.isEmpty() ? tr("已导出%1个cookie到：%2").arg(cookies.size()).arg(path)
                                 : tr("导出失败：%1").arg(failure));
}
