// The window's menus: logins, settings and options, download lists, help.
#include "GleanerDlg.h"

#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "MenuCommands.h"
#include "Settings.h"
#include "SettingsDialogs.h"
#include "SiteRegistry.h"
#include "SubscriptionUpdater.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

#include <algorithm>

namespace {

// A command id with its source text; the text is translated only when the action is added, in the
// context that marked it.
struct MenuItem {
    int m_nId;
    const char *m_pText;
};

// Option bits of the current site's naming rule.
const MenuItem kOptionItems[] = {
    {CMD_OPT_FIX_FORMAT, QT_TRANSLATE_NOOP("CGleanerDlg", "修正图片格式")},
    {CMD_OPT_FIX_ORDER, QT_TRANSLATE_NOOP("CGleanerDlg", "修正图片顺序")},
    {CMD_OPT_NAME_FILE, QT_TRANSLATE_NOOP("CGleanerDlg", "生成图片原始名文件")},
    {CMD_OPT_LIST_ONLY, QT_TRANSLATE_NOOP("CGleanerDlg", "只生成迅雷下载列表")},
    {CMD_OPT_OPEN_FOLDER, QT_TRANSLATE_NOOP("CGleanerDlg", "下载完成后打开保存路径")},
    {CMD_OPT_SKIP_EARLIER, QT_TRANSLATE_NOOP("CGleanerDlg", "不下载以前下载过的图片")},
    {CMD_OPT_YUPOO_BIG,
     QT_TRANSLATE_NOOP("CGleanerDlg", "又拍相册下载大图（不勾选为下载原图，下载原图速度更慢）")},
    {CMD_OPT_MAIN_PICS_ONLY, QT_TRANSLATE_NOOP("CGleanerDlg", "只下载宝贝(商品)主图")},
    {CMD_OPT_DESC_PICS_ONLY, QT_TRANSLATE_NOOP("CGleanerDlg", "只下载宝贝(商品)描述里的图片")},
};

// The login pages of every family, in menu order; the custom login last.
std::vector<MenuItem> LoginItems()
{
    // Pointers into each family's login list; every family's pages go into one menu, whatever
    // family the current site belongs to.
    std::vector<const LoginPage *> pages;
    for (const SiteFamily *family : SiteFamilyTable())
        for (const LoginPage &page : family->m_logins)
            pages.push_back(&page);
    // Menu order comes from each page's m_nMenuPosition, not from the order of the family table.
    std::sort(pages.begin(), pages.end(),
              [](const LoginPage *a, const LoginPage *b) { return a->m_nMenuPosition < b->m_nMenuPosition; });
    std::vector<MenuItem> items;
    for (const LoginPage *page : pages)
        items.push_back({page->m_nCommand, page->m_pMenuText});
    // Added after the sort, so the custom login always closes the list.
    items.push_back({CMD_LOGIN_CUSTOM, QT_TRANSLATE_NOOP("LoginMenu", "自定义登录")});
    return items;
}

// Help pages: each is shown only when its key in gleaner.ini's [links]
// gives it an address; there is no page to point at by default.
struct HelpItem {
    int m_nId;
    const char *m_pText;
    const char *m_pKey;
};

const HelpItem kHelpItems[] = {
    {CMD_HELP_FILE_TOOLS, QT_TRANSLATE_NOOP("CGleanerDlg", "文件处理"), "fileTools"},
    {CMD_HELP_GUIDE, QT_TRANSLATE_NOOP("CGleanerDlg", "使用说明"), "guide"},
    {CMD_HELP_CONSULT, QT_TRANSLATE_NOOP("CGleanerDlg", "软件咨询"), "consult"},
    {CMD_HELP_FEEDBACK, QT_TRANSLATE_NOOP("CGleanerDlg", "问题反馈"), "feedback"},
};

} // namespace

// Must run after m_pSubscriptions exists, and before UpdateMenuState or OnMenuCommand, since both
// look actions up in m_actions without checking for null.
void CGleanerDlg::BuildMenus()
{
    // Every menu command goes through here. Its action reports its id to OnMenuCommand and is kept
    // in m_actions, so MenuAction and UpdateMenuState find it by id.
    auto add = [this](QMenu *menu, int id, const QString &text, bool checkable = false) {
        QAction *action = menu->addAction(text);
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, id] { OnMenuCommand(id); });
        m_actions.insert(id, action);
        return action;
    };

    QMenu *login = menuBar()->addMenu(tr("登录(&L)"));
    add(login, CMD_LOGIN_MODE_1, tr("登录方式1（如果登录失败，可勾选该项后再登录）"), true);
    add(login, CMD_LOGIN_MODE_2, tr("登录方式2"), true);
    login->addSeparator();
    // Translated in the "LoginMenu" context, matching the QT_TRANSLATE_NOOP context of the custom
    // login in LoginItems.
    for (const MenuItem &item : LoginItems())
        add(login, item.m_nId, QCoreApplication::translate("LoginMenu", item.m_pText));

    QMenu *settings = menuBar()->addMenu(tr("设置(&T)"));
    add(settings, CMD_DOWNLOAD_SETTINGS, tr("下载参数设置"));
    add(settings, CMD_NAME_SETTINGS, tr("文件名设置"));
    settings->addSeparator();
    for (const MenuItem &item : kOptionItems)
        add(settings, item.m_nId, tr(item.m_pText), true);

    QMenu *lists = menuBar()->addMenu(tr("下载列表(&D)"));
    add(lists, CMD_IMPORT_DOWNLOAD_LIST, tr("导入下载文件并开始下载"));
    add(lists, CMD_EXPORT_DOWNLOAD_LIST, tr("导出下载文件"));
    add(lists, CMD_EXPORT_THUNDER_LIST, tr("导出迅雷下载列表"));
    // The interop items are appended to the ends of these three menus, after the built-in items.
    AddInteropItems(login, settings, lists);

    m_pSubscriptions->BuildMenu(menuBar());

    QMenu *help = menuBar()->addMenu(tr("帮助(&H)"));
    // A help item with no address under its key in [links] gets no action at all, so its id never
    // reaches OnMenuCommand.
    for (const HelpItem &item : kHelpItems)
        if (!LinkAddress(item.m_pKey).isEmpty())
            add(help, item.m_nId, tr(item.m_pText));
    // The separator goes in only when at least one help page was added, so the About item never
    // sits under a lone separator.
    if (!help->isEmpty())
        help->addSeparator();
    add(help, CMD_ABOUT, tr("版本信息"));

    // Only these two menus carry check marks, so only they refresh as they open.
    for (QMenu *menu : {login, settings})
        connect(menu, &QMenu::aboutToShow, this, &CGleanerDlg::UpdateMenuState);
}

QAction *CGleanerDlg::MenuAction(int id) const
{
    return m_actions.value(id);
}

// Check marks and enabling, as the menus drop down.
void CGleanerDlg::UpdateMenuState()
{
    const int site = m_pEngine->m_nSite;
    for (const MenuItem &item : kOptionItems) {
        QAction *action = m_actions.value(item.m_nId);
        // The check mark shows the stored setting of the current site; options that do not apply
        // to that site stay visible but disabled.
        action->setChecked(IsOptionChecked(m_pEngine->m_settings, site, item.m_nId));
        action->setEnabled(OptionApplies(m_pEngine->Families(), site, item.m_nId));
    }
    m_actions.value(CMD_LOGIN_MODE_1)->setChecked(m_pEngine->m_nLoginMode == 1);
    m_actions.value(CMD_LOGIN_MODE_2)->setChecked(m_pEngine->m_nLoginMode == 2);
}

void CGleanerDlg::OnMenuCommand(int id)
{
    const int site = m_pEngine->m_nSite;
    SettingsBlock &block = m_pEngine->m_settings;
    // The two login modes go through ToggleLoginMode, which decides whether choosing a mode sets
    // it or clears it.
    if (id == CMD_LOGIN_MODE_1 || id == CMD_LOGIN_MODE_2) {
        m_pEngine->m_nLoginMode = ToggleLoginMode(m_pEngine->m_nLoginMode, id);
    } else if (ApplyOptionCommand(block, site, id)) {
        SaveSoftDat(m_strAppDir, block);
    } else if (id == CMD_DOWNLOAD_SETTINGS && site >= 0 && site < kSiteSlots) {
        CDlgDownSet dialog(block.m_params[size_t(site)], this);
        // The file is written only when the dialog is accepted.
        if (RunDialog(dialog) == QDialog::Accepted)
            SaveSoftDat(m_strAppDir, block);
    } else if (id == CMD_NAME_SETTINGS && site >= 0 && site < kSiteSlots) {
        CDlgSaveSet dialog(block.m_rules[size_t(site)], this);
        if (RunDialog(dialog) == QDialog::Accepted)
            SaveSoftDat(m_strAppDir, block);
    } else if (id == CMD_IMPORT_DOWNLOAD_LIST || id == CMD_EXPORT_DOWNLOAD_LIST
               || id == CMD_EXPORT_THUNDER_LIST) {
        OnListCommand(id);
    } else if (id == CMD_ABOUT) {
        CAboutDlg about(this);
        RunDialog(about);
    } else {
        // The remaining ids are help pages and logins. An id matching neither does nothing, though
        // the menu state is still refreshed.
        for (const HelpItem &item : kHelpItems)
            if (item.m_nId == id)
                OpenExternally(LinkAddress(item.m_pKey));
        for (const MenuItem &item : LoginItems())
            if (item.m_nId == id)
                OpenLoginWindow(id);
    }
    // A checkable action toggles its own mark when clicked; this sets every mark back to what the
    // engine actually holds.
    UpdateMenuState();
}

void CGleanerDlg::OnListCommand(int id)
{
    if (id == CMD_IMPORT_DOWNLOAD_LIST) {
        // The file dialog opens in the folder shown in the save-path box. An empty path means the
        // person cancelled, so nothing is reported.
        const QString path = ChooseOpenFile(m_pSavePath->currentText());
        if (!path.isEmpty() && !m_pEngine->ImportDownloadList(path))
            MessageBox(tr("下载文件里没有可以下载的网址，或者正在下载。"));
        return;
    }
    // Both exports write plain text, and "txt" is passed as the suffix along with the filter.
    const QString path =
        ChooseSaveFile(m_pSavePath->currentText(), QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const bool written = id == CMD_EXPORT_DOWNLOAD_LIST ? m_pEngine->ExportDownloadList(path)
                                                        : m_pEngine->ExportThunderList(path);
    // A single message covers both failures, with nothing to export or a file that cannot be
    // written, and names the path.
    if (!written)
        MessageBox(tr("没有可导出的网址，或者文件无法写入：%1").arg(path));
}

// Virtual so tests can answer it. The dialog has no caption and no filter.
QString CGleanerDlg::ChooseOpenFile(const QString &start)
{
    return QFileDialog::getOpenFileName(this, QString(), start);
}
