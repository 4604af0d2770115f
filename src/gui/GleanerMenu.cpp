// The window's menus: logins, settings and options, download lists, help.
#include "GleanerDlg.h"

#include "ComboBox2.h"
#include "GleanerEngine.h"
#include "Settings.h"
#include "SettingsDialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

namespace {

struct MenuItem {
    int m_nId;
    const char *m_pText;
};

// Login pages, by command; the embedded browser opens them.
const MenuItem kLoginItems[] = {
    {32781, "QQ空间/QQ群"},
    {32794, "新浪微博（登录时勾上下次自动登录）"},
    {32789, "百度"},
    {32790, "微商相册"},
    {32813, "花瓣网"},
    {32792, "又拍（下载器没弹窗提示你登录，就不要在这里登录）"},
    {32817, "Instagram"},
    {32780, "京东(jd.com)"},
    {32803, "淘宝（Taobao）"},
    {32791, "人人"},
    {32793, "美空"},
    {32782, "腾讯微博（登录时勾上下次自动登录）"},
    {32815, "虎扑"},
    {32795, "自定义登录"},
};

// Option bits of the current site's naming rule.
const MenuItem kOptionItems[] = {
    {32800, "修正图片格式"},
    {32799, "修正图片顺序"},
    {32804, "生成图片原始名文件"},
    {32802, "只生成迅雷下载列表"},
    {32812, "下载完成后打开保存路径"},
    {32774, "不下载以前下载过的图片"},
    {32776, "又拍相册下载大图（不勾选为下载原图，下载原图速度更慢）"},
    {32808, "只下载宝贝(商品)主图"},
    {32814, "只下载宝贝(商品)描述里的图片"},
};

// Help pages: the settings key in gleaner.ini and the page it defaults to.
struct HelpItem {
    int m_nId;
    const char *m_pText;
    const char *m_pKey;
    const char *m_pDefault;
};

const HelpItem kHelpItems[] = {
    {32807, "文件处理", "fileTools", "https://gleaner.example.org/tools"},
    {32806, "使用说明", "guide", "https://gleaner.example.org/guide"},
    {32773, "软件咨询", "consult", "https://gleaner.example.org/contact"},
    {32772, "问题反馈", "feedback", "https://gleaner.example.org/issues"},
};

} // namespace

void CGleanerDlg::BuildMenus()
{
    auto add = [this](QMenu *menu, int id, const QString &text, bool checkable = false) {
        QAction *action = menu->addAction(text);
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, id] { OnMenuCommand(id); });
        m_actions.insert(id, action);
        return action;
    };

    QMenu *login = menuBar()->addMenu(QStringLiteral("<登录>"));
    add(login, 32796, QStringLiteral("登录方式1（如果登录失败，可勾选该项后再登录）"), true);
    add(login, 32797, QStringLiteral("登录方式2"), true);
    login->addSeparator();
    for (const MenuItem &item : kLoginItems)
        add(login, item.m_nId, QString::fromUtf8(item.m_pText));

    QMenu *settings = menuBar()->addMenu(QStringLiteral("<设置>"));
    add(settings, 32778, QStringLiteral("下载参数设置"));
    add(settings, 32779, QStringLiteral("文件名设置"));
    settings->addSeparator();
    for (const MenuItem &item : kOptionItems)
        add(settings, item.m_nId, QString::fromUtf8(item.m_pText), true);

    QMenu *lists = menuBar()->addMenu(QStringLiteral("<下载列表>"));
    add(lists, 32811, QStringLiteral("导入下载文件并开始下载"));
    add(lists, 32809, QStringLiteral("导出下载文件"));
    add(lists, 32810, QStringLiteral("导出迅雷下载列表"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("<帮助>"));
    for (const HelpItem &item : kHelpItems)
        add(help, item.m_nId, QString::fromUtf8(item.m_pText));
    help->addSeparator();
    add(help, 32775, QStringLiteral("版本信息"));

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
        action->setChecked(IsOptionChecked(m_pEngine->m_settings, site, item.m_nId));
        action->setEnabled(IsOptionEnabled(site, item.m_nId));
    }
    m_actions.value(32796)->setChecked(m_pEngine->m_nLoginMode == 1);
    m_actions.value(32797)->setChecked(m_pEngine->m_nLoginMode == 2);
}

void CGleanerDlg::OnMenuCommand(int id)
{
    const int site = m_pEngine->m_nSite;
    SettingsBlock &block = m_pEngine->m_settings;
    if (id == 32796 || id == 32797) {
        m_pEngine->m_nLoginMode = ToggleLoginMode(m_pEngine->m_nLoginMode, id);
    } else if (ApplyOptionCommand(block, site, id)) {
        SaveSoftDat(m_strAppDir, block);
    } else if (id == 32778 && site >= 0 && site < kSiteSlots) {
        CDlgDownSet dialog(block.m_params[size_t(site)], this);
        if (RunDialog(dialog) == QDialog::Accepted)
            SaveSoftDat(m_strAppDir, block);
    } else if (id == 32779 && site >= 0 && site < kSiteSlots) {
        CDlgSaveSet dialog(block.m_rules[size_t(site)], this);
        if (RunDialog(dialog) == QDialog::Accepted)
            SaveSoftDat(m_strAppDir, block);
    } else if (id == 32811 || id == 32809 || id == 32810) {
        OnListCommand(id);
    } else if (id == 32775) {
        CAboutDlg about(this);
        RunDialog(about);
    } else {
        for (const HelpItem &item : kHelpItems)
            if (item.m_nId == id)
                OpenExternally(LinkAddress(item.m_pKey, item.m_pDefault));
        for (const MenuItem &item : kLoginItems)
            if (item.m_nId == id)
                OpenLoginWindow(id);
    }
    UpdateMenuState();
}

void CGleanerDlg::OnListCommand(int id)
{
    if (id == 32811) {
        const QString path = ChooseOpenFile(m_pSavePath->currentText());
        if (!path.isEmpty() && !m_pEngine->ImportDownloadList(path))
            MessageBox(QStringLiteral("下载文件里没有可以下载的网址，或者正在下载。"));
        return;
    }
    const QString path = ChooseSaveFile(m_pSavePath->currentText(), QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const bool written =
        id == 32809 ? m_pEngine->ExportDownloadList(path) : m_pEngine->ExportThunderList(path);
    if (!written)
        MessageBox(QStringLiteral("没有可导出的网址，或者文件无法写入：%1").arg(path));
}

QString CGleanerDlg::ChooseOpenFile(const QString &start)
{
    return QFileDialog::getOpenFileName(this, QString(), start);
}
