#include "GleanerDlg.h"

#include "AlbumGridModel.h"
#include "CookieStore.h"
#include "DlgFind.h"
#include "GleanerEngine.h"
#include "HistoryBox.h"
#include "InputText.h"
#include "MyGridCtrl.h"
#include "Settings.h"
#include "SiteRegistry.h"
#include "SourceDetection.h"
#include "SplashScreenEx.h"
#include "SubscriptionUpdater.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const char *const kTitle = QT_TRANSLATE_NOOP("CGleanerDlg", "岚雀多功能图集收藏家");
const char *const kNotice =
    QT_TRANSLATE_NOOP("CGleanerDlg", "提示：输入QQ号或相册主页网址，点“获取相册”，勾选相册后点“下载”。");
const char *const kSplashText =
    QT_TRANSLATE_NOOP("CGleanerDlg", "岚雀正在启动，请稍候……\n\n按 Esc 键可退出。");
const char *const kAlbumGroupText = QT_TRANSLATE_NOOP("CGleanerDlg", "相册列表");
// The window's own state and the addresses behind its links live here.
// Names longer than this are cut before they are shown.
constexpr int kMaxShownName = 120;
// Clipboard texts of this length or more are not taken as input.
constexpr int kMaxClipboardInput = 200;

QLabel *MakeLink(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QString WithSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// A folder of the program that lives in a temporary folder is no place for
// pictures: they would be swept away.
bool IsTemporaryFolder(const QString &folder)
{
    const QString lower = folder.toLower();
    return lower.contains(QLatin1String("/temp/")) || lower.contains(QLatin1String("/tmp/"))
           || lower.contains(QLatin1String("\\temp\\")) || lower.contains(QLatin1String("\\locals"));
}

// The family shows a sub-type box.
bool HasSubTypes(const SiteFamily *family)
{
    return family && !family->m_subTypeChoices.isEmpty();
}

} // namespace

QString GetClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

CGleanerDlg::CGleanerDlg(const QString &appDir, QWidget *parent)
    : CGleanerDlg(PortableFolders(appDir), parent)
{
}

CGleanerDlg::CGleanerDlg(const AppFolders &folders, QWidget *parent)
    : QMainWindow(parent), m_folders(folders), m_strAppDir(WithSlash(folders.m_strSettings))
{
    m_pEngine = std::make_unique<CGleanerEngine>(*this, m_strAppDir);
    m_pEngine->SetSiteFamilies(SiteFamilyTable());
    m_pWindowState = std::make_unique<QSettings>(m_strAppDir + QString::fromLatin1(kWindowStateName),
                                                 QSettings::IniFormat);
    BuildControls();
    m_pSubscriptions = new SubscriptionUpdater(*this);
    BuildMenus();
    BuildShortcuts();
    setAcceptDrops(true);
}

CGleanerDlg::~CGleanerDlg()
{
    // Closed or not, no thread may outlive the window it calls into.
    StopAndWaitForThreads();
    if (m_startThread.joinable())
        m_startThread.join();
    m_pEngine.reset();
}

void CGleanerDlg::BuildControls()
{
    setWindowTitle(tr(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/gleaner.png")));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *inputRow = new QHBoxLayout;
    m_pSite = new QComboBox(central);
    m_pSubType = new QComboBox(central);
    m_pInput = new CHistoryBox(central);
    m_pFetch = new QPushButton(tr("获取相册"), central);
    m_pFetch->setDefault(true);
    m_pDownload = new QPushButton(tr("下载"), central);
    m_pDownload->setEnabled(false);
    inputRow->addWidget(m_pSite);
    inputRow->addWidget(m_pSubType);
    inputRow->addWidget(m_pInput, 1);
    inputRow->addWidget(m_pFetch);
    inputRow->addWidget(m_pDownload);
    layout->addLayout(inputRow);

    auto *pathRow = new QHBoxLayout;
    m_pSavePath = new CHistoryBox(central);
    m_pSetPath = new QPushButton(tr("设置"), central);
    m_pOpenPath = new QPushButton(tr("打开"), central);
    pathRow->addWidget(new QLabel(tr("保存路径："), central));
    pathRow->addWidget(m_pSavePath, 1);
    pathRow->addWidget(m_pSetPath);
    pathRow->addWidget(m_pOpenPath);
    layout->addLayout(pathRow);

    m_pAlbumGroup = new QGroupBox(tr(kAlbumGroupText), central);
    auto *groupLayout = new QVBoxLayout(m_pAlbumGroup);
    m_pGrid = new CMyGridCtrl(m_folders.m_strCovers, m_pAlbumGroup);
    groupLayout->addWidget(m_pGrid, 1);
    auto *gridRow = new QHBoxLayout;
    m_pSelectAll = new QCheckBox(tr("全选"), m_pAlbumGroup);
    m_pThumb = new QCheckBox(tr("预览图"), m_pAlbumGroup);
    m_pFindLink = MakeLink(tr("查找"), m_pAlbumGroup);
    m_pFilterLink = MakeLink(tr("筛选"), m_pAlbumGroup);
    m_pExportLink = MakeLink(tr("导出"), m_pAlbumGroup);
    m_pUpdateLink = MakeLink(tr("程序有更新"), m_pAlbumGroup);
    m_pUpdateLink->hide();
    m_pContactLink = MakeLink(tr("项目主页与问题反馈"), m_pAlbumGroup);
    m_pContactLink->setEnabled(false);
    for (QWidget *widget :
         QList<QWidget *>{m_pSelectAll, m_pThumb, m_pFindLink, m_pFilterLink, m_pExportLink, m_pUpdateLink})
        gridRow->addWidget(widget);
    gridRow->addStretch(1);
    gridRow->addWidget(m_pContactLink);
    groupLayout->addLayout(gridRow);
    layout->addWidget(m_pAlbumGroup, 1);

    auto *stateRow = new QHBoxLayout;
    m_pPhase = new QLabel(central);
    m_pDetail = new QLabel(central);
    m_pOverall = new QProgressBar(central);
    m_pOverall->setMaximumWidth(220);
    m_pOverall->setFormat(tr("%v/%m 张"));
    m_pOverall->hide();
    m_pProgress = new QProgressBar(central);
    m_pProgress->setMaximumWidth(160);
    m_pProgress->hide();
    stateRow->addWidget(m_pPhase);
    stateRow->addWidget(m_pDetail, 1);
    stateRow->addWidget(m_pOverall);
    stateRow->addWidget(m_pProgress);
    layout->addLayout(stateRow);
    m_pNotice = new QLabel(tr(kNotice), central);
    m_pFreeText = new QLabel(central);
    layout->addWidget(m_pNotice);
    layout->addWidget(m_pFreeText);
    setCentralWidget(central);

    m_pFind = new CDlgFind(*m_pGrid, this);
    m_pFind->hide();

    connect(m_pFetch, &QPushButton::clicked, this, &CGleanerDlg::OnFetchClicked);
    connect(m_pDownload, &QPushButton::clicked, this, &CGleanerDlg::OnDownloadClicked);
    connect(m_pSetPath, &QPushButton::clicked, this, &CGleanerDlg::OnSetPathClicked);
    connect(m_pOpenPath, &QPushButton::clicked, this, &CGleanerDlg::OnOpenPathClicked);
    connect(m_pSelectAll, &QCheckBox::clicked, this, &CGleanerDlg::OnSelectAllToggled);
    connect(m_pThumb, &QCheckBox::clicked, this, &CGleanerDlg::OnThumbToggled);
    connect(m_pFindLink, &QLabel::linkActivated, this, &CGleanerDlg::OnFindLink);
    connect(m_pFilterLink, &QLabel::linkActivated, this, &CGleanerDlg::OnFilterLink);
    connect(m_pExportLink, &QLabel::linkActivated, this, &CGleanerDlg::OnExportLink);
    connect(m_pUpdateLink, &QLabel::linkActivated, this,
            [this] { OpenExternally(m_config.UpdateAddress()); });
    connect(m_pContactLink, &QLabel::linkActivated, this, [this] { OpenExternally(LinkAddress("contact")); });
    connect(&m_pGrid->Model(), &CAlbumGridModel::CheckedChanged, this, &CGleanerDlg::UpdateAlbumTitle);
    connect(m_pInput, &CHistoryBox::TextEdited, this, &CGleanerDlg::DetectSourceFromInput);
    connect(m_pSite, &QComboBox::currentIndexChanged, this, &CGleanerDlg::OnSiteSelected);
}

// Keys for the common actions; Ctrl+A in a text box still selects its text.
void CGleanerDlg::BuildShortcuts()
{
    connect(m_pInput->lineEdit(), &QLineEdit::returnPressed, this, &CGleanerDlg::OnFetchClicked);
    const struct {
        QKeySequence keys;
        std::function<void()> action;
        QWidget *hinted;
    } shortcuts[] = {
        {QKeySequence(Qt::Key_F5), [this] { OnFetchClicked(); }, m_pFetch},
        {QKeySequence(Qt::CTRL | Qt::Key_D), [this] { OnDownloadClicked(); }, m_pDownload},
        {QKeySequence(Qt::Key_Escape), [this] { OnStopKey(); }, nullptr},
        {QKeySequence::Find, [this] { OnFindLink(); }, m_pFindLink},
        {QKeySequence::SelectAll, [this] { m_pGrid->CheckAll(true); }, m_pSelectAll},
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OnOpenPathClicked(); }, m_pOpenPath},
        {QKeySequence(Qt::Key_F10), [this] { menuBar()->setActiveAction(menuBar()->actions().value(0)); },
         nullptr},
    };
    for (const auto &shortcut : shortcuts) {
        auto *key = new QShortcut(shortcut.keys, this);
        connect(key, &QShortcut::activated, this, shortcut.action);
        if (shortcut.hinted)
            shortcut.hinted->setToolTip(shortcut.keys.toString(QKeySequence::NativeText));
    }
}

// Esc stops what runs: a list fetch or a download.
void CGleanerDlg::OnStopKey()
{
    if (m_pEngine->m_nListState.load() == LIST_RUNNING)
        m_pEngine->StopListFetch();
    else if (m_pEngine->m_nDownState.load() == DOWN_RUNNING)
        OnDownloadClicked();
}

// ---- start-up ---------------------------------------------------------------

void CGleanerDlg::Start(bool withSplash)
{
    m_pNotice->setText(tr(kNotice));
    SetupAlbumGrid();
    InitialInput();
    InitialSavePath();
    m_pThumb->setChecked(m_bThumbMode);
    if (withSplash) {
        m_pSplash = new CSplashScreenEx(this, tr(kSplashText));
        m_pSplash->ShowSplash();
    }
    hide();
    // A link without an address is not shown.
    m_pContactLink->setEnabled(true);
    m_pContactLink->setVisible(!LinkAddress("contact").isEmpty());
    InitHiddenBrowser();
    m_bStarted = false;
    m_startThread = std::thread(&CGleanerDlg::StartUpThread, this);
}

void CGleanerDlg::InitialInput()
{
    const QString clip = GetClipboardText().trimmed();
    if (!clip.isEmpty() && clip.size() < kMaxClipboardInput)
        m_pInput->setEditText(clip);
    m_pInput->SetHistory(HistoryEntries(m_pEngine->m_settings, HISTORY_INPUT));
}

void CGleanerDlg::InitialSavePath()
{
    QString path = WithSlash(m_folders.m_strStart);
    if (IsTemporaryFolder(path)) {
        path = WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
               + QStringLiteral("图集收藏家/");
        QDir().mkpath(path);
    }
    const QStringList history = HistoryEntries(m_pEngine->m_settings, HISTORY_SAVE_PATH);
    m_pSavePath->SetHistory(history);
    m_pSavePath->setEditText(history.isEmpty() || history.first().isEmpty() ? path : history.first());
}

// The start-up thread: the site list, then the window is ready.
void CGleanerDlg::StartUpThread()
{
    // Here, off the window thread and before the window is ready for a
    // request: a large cookie file takes a while.
    LoadCookieStore();
    QStringList names;
    m_config.ReadRemoteConfig(names);
    QMetaObject::invokeMethod(this, &CGleanerDlg::OnConfigLoaded, Qt::QueuedConnection);
    OnWindowThread([this, &names] {
        FillSites(names);
        DetectSourceFromInput();
        m_pEngine->m_bReady = 1;
        OnSiteSelected();
        m_pEngine->ReportSettingsProblem();
        CheckForUpdate();
        emit Ready();
    });
    m_bStarted = true;
}

// The site list is in (message 1439).
void CGleanerDlg::OnConfigLoaded()
{
    if (m_pSplash)
        m_pSplash->HideSplash();
    const QByteArray geometry = m_pWindowState->value(QStringLiteral("window/geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        PlaceFirstWindow();
    show();
    activateWindow();
    m_pInput->setFocus();
    m_pInput->lineEdit()->selectAll();
    // Ready only once the site box is filled (the start-up thread does it):
    // a fetch pressed before would run for no site.
}

// No saved place: 960 by 640, in the middle of the screen; on a small
// screen (a laptop scaled by 2 has 960 by 540) nine tenths of it, which
// leaves room for the title bar that the window system adds after showing.
void CGleanerDlg::PlaceFirstWindow()
{
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QSize size = QSize(960, 640).boundedTo(area.size() * 9 / 10).expandedTo(minimumSizeHint());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

void CGleanerDlg::FillSites(const QStringList &names)
{
    const QSignalBlocker block(m_pSite);
    m_pSite->clear();
    m_pSite->addItems(names);
    m_pSite->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void CGleanerDlg::CheckForUpdate()
{
    if (m_config.m_values.isEmpty())
        return;
    if (!m_config.HasNewerVersion()) {
        m_pFreeText->setText(m_config.VersionLabel());
        return;
    }
    m_pUpdateLink->show();
    QMessageBox box(QMessageBox::Information, tr("提示"), tr("发现新版本，即将打开下载页面。"),
                    QMessageBox::Ok, this);
    ExecMessageBox(box);
    OpenExternally(m_config.UpdateAddress());
    QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(0); });
}

// ---- source detection -------------------------------------------------------

void CGleanerDlg::DetectSourceFromInput()
{
    const QString input = m_pInput->currentText();
    const int current = m_pSite->currentIndex();
    if (!HasWebAddress(input)) {
        // A bare number leaves site and sub-type alone where bare input
        // is listed.
        const SiteFamily *family = FamilyOf(m_pEngine->Families(), current);
        if (!family || !family->m_bBareInput)
            OnSiteSelected();
        return;
    }
    const SourceChoice choice = DetectSource(m_pEngine->Families(), input, current);
    {
        const QSignalBlocker block(m_pSite);
        m_pSite->setCurrentIndex(choice.m_nSite);
    }
    OnSiteSelected();
    if (HasSubTypes(m_pEngine->Family()) && choice.m_nSubType > 0)
        m_pSubType->setCurrentIndex(choice.m_nSubType);
}

void CGleanerDlg::OnSiteSelected()
{
    m_pEngine->m_nSite = m_pSite->currentIndex();
    const SiteFamily *family = m_pEngine->Family();
    if (!HasSubTypes(family)) {
        m_pSubType->hide();
        return;
    }
    const QSignalBlocker block(m_pSubType);
    m_pSubType->clear();
    for (const QString &choice : family->m_subTypeChoices)
        m_pSubType->addItem(QCoreApplication::translate("SubTypes", choice.toUtf8().constData()));
    m_pSubType->setCurrentIndex(0);
    m_pSubType->show();
}

// ---- buttons ------------------------------------------------------------------

void CGleanerDlg::OnFetchClicked()
{
    if (m_pEngine->m_bReady.load() != 1 || !m_pFetch->isEnabled())
        return;
    if (m_pEngine->m_nListState.load() != LIST_IDLE) {
        m_pEngine->StopListFetch();
        return;
    }
    if (!InputIsFetchable())
        return;
    {
        std::lock_guard lock(m_rowLock);
        m_pendingRows.clear();
        m_bPendingClear = false;
    }
    m_pGrid->Clear();
    m_nListedAlbums = -1;
    UpdateAlbumTitle();
    const int site = m_pSite->currentIndex();
    const bool subTypes = HasSubTypes(FamilyOf(m_pEngine->Families(), site));
    m_pEngine->StartOrStopListFetch(site, subTypes ? m_pSubType->currentIndex() : -1);
}

// Checked before the grid is emptied: a fetch that cannot start leaves the
// list as it was.
bool CGleanerDlg::InputIsFetchable()
{
    const QString input = m_pInput->currentText().trimmed();
    if (input.isEmpty()) {
        MessageBox(tr("请先在输入框里输入要获取的QQ号、用户名或相册网址，再点获取相册"));
        m_pInput->setFocus();
        return false;
    }
    if (!HasWebAddress(input) || IsKnownAddress(m_pEngine->Families(), input))
        return true;
    const QString host = QUrl(input).host();
    return AskYesNo(tr("程序不认识这个网址所在的网站（%1）。\n仍按“%2”获取吗？")
                        .arg(host.isEmpty() ? input : host, m_pSite->currentText()));
}

void CGleanerDlg::OnDownloadClicked()
{
    if (!m_pDownload->isEnabled())
        return;
    const bool running = m_pEngine->m_nDownState.load() != DOWN_IDLE;
    m_pEngine->StartOrStopDownload();
    if (running) {
        // Workers finish the transfer in hand first: say so at once.
        m_pPhase->setText(tr("正在停止…"));
        m_pDownload->setEnabled(false);
    }
}

void CGleanerDlg::OnSetPathClicked()
{
    const QString folder = ChooseFolder(m_pSavePath->currentText());
    if (!folder.isEmpty())
        SetSaveFolder(folder);
}

void CGleanerDlg::SetSaveFolder(QString path)
{
    path = WithSlash(QDir::fromNativeSeparators(path));
    m_pSavePath->setEditText(path);
    if (AddHistory(m_pEngine->m_settings, path, HISTORY_SAVE_PATH)) {
        m_pSavePath->InsertEntryAtTop(path);
        m_pSavePath->setEditText(path);
        SaveSoftDat(m_strAppDir, m_pEngine->m_settings);
    }
}

void CGleanerDlg::OnOpenPathClicked()
{
    if (m_pEngine->m_nDownState.load() != DOWN_IDLE && !m_pEngine->m_job.m_strFolder.isEmpty()) {
        OpenExternally(m_pEngine->m_job.m_strFolder);
        return;
    }
    const QString path = m_pSavePath->currentText();
    if (!path.isEmpty())
        OpenExternally(path);
}

void CGleanerDlg::OnSelectAllToggled(bool checked)
{
    m_pGrid->CheckAll(checked);
}

void CGleanerDlg::OnThumbToggled(bool checked)
{
    m_bThumbMode = checked;
    SetupAlbumGrid();
}

void CGleanerDlg::SetupAlbumGrid()
{
    if (m_bThumbMode)
        m_pGrid->SetupThumbLayout(m_nThumbWidth, m_nThumbHeight);
    else
        m_pGrid->SetupListLayout();
}

// "相册列表(共51个)  已选 3 个相册"; the tick box follows the ticks.
void CGleanerDlg::UpdateAlbumTitle()
{
    const CAlbumGridModel &model = m_pGrid->Model();
    QString title = tr(kAlbumGroupText);
    if (m_nListedAlbums >= 0)
        title += tr("(共%1个)").arg(m_nListedAlbums);
    if (model.AlbumCount() > 0)
        title += tr("  已选 %1 个相册").arg(model.CheckedCount());
    m_pAlbumGroup->setTitle(title);
    const QSignalBlocker block(m_pSelectAll);
    const QList<int> &shown = model.Shown();
    m_pSelectAll->setChecked(
        !shown.isEmpty() && model.CheckedCount() >= shown.size()
        && std::all_of(shown.begin(), shown.end(), [&model](int album) { return model.IsChecked(album); }));
}

// ---- the grid's rows ------------------------------------------------------------

// On the thread that appended the album (it owns the list): a copy goes
// to the window, which takes the rows waiting in blocks.
void CGleanerDlg::ShowAlbumRow(int index)
{
    AlbumEntry &album = m_pEngine->m_pAlbums->At(index);
    if (album.m_strName.size() > kMaxShownName)
        album.m_strName.truncate(kMaxShownName);
    std::lock_guard lock(m_rowLock);
    if (index == 0) {
        m_pendingRows.clear();
        m_bPendingClear = true;
    }
    m_pendingRows.append(album);
    if (!m_bFlushQueued) {
        m_bFlushQueued = true;
        QMetaObject::invokeMethod(this, &CGleanerDlg::FlushAlbumRows, Qt::QueuedConnection);
    }
}

void CGleanerDlg::FlushAlbumRows()
{
    QList<AlbumEntry> rows;
    bool clear = false;
    {
        std::lock_guard lock(m_rowLock);
        rows.swap(m_pendingRows);
        std::swap(clear, m_bPendingClear);
        m_bFlushQueued = false;
    }
    if (clear)
        m_pGrid->Clear();
    m_pGrid->AppendAlbums(rows);
    if (clear || !rows.isEmpty())
        UpdateAlbumTitle();
}

// ---- find, filter, export -----------------------------------------------------

void CGleanerDlg::OnFindLink()
{
    m_pFind->SetMode(CDlgFind::FIND);
    m_pFind->show();
    m_pFind->raise();
}

void CGleanerDlg::OnFilterLink()
{
    m_pFind->hide();
    CDlgFind filter(*m_pGrid, this);
    filter.SetMode(CDlgFind::FILTER);
    if (RunDialog(filter) != QDialog::Accepted)
        return;
    ApplyFilter(filter.Keyword());
}

void CGleanerDlg::ApplyFilter(const QString &keyword)
{
    m_pGrid->Model().SetFilter(keyword.trimmed());
    UpdateAlbumTitle();
}

void CGleanerDlg::OnExportLink()
{
    QMessageBox notice(QMessageBox::Information, windowTitle(),
                       tr("此导出为导出表格内容，如需下载图片，请点击右上角的 下载 按钮。"), QMessageBox::Ok,
                       this);
    ExecMessageBox(notice);
    QMessageBox ask(QMessageBox::Question, tr("选择"), tr("是否导出相册网址?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    const bool withUrls = ExecMessageBox(ask) == QMessageBox::Yes;
    // UTF-8 with a byte order mark first: spreadsheet programs open it as
    // it is; GBK stays for older tools that expect it.
    const QString utf8 = QStringLiteral("CSV UTF-8 (*.csv)"), gbk = QStringLiteral("CSV GBK (*.csv)");
    QString chosen;
    const QString path = ChooseSaveFile(m_pSavePath->currentText(), utf8 + QStringLiteral(";;") + gbk,
                                        QStringLiteral("csv"), &chosen);
    if (path.isEmpty())
        return;
    const CsvEncoding encoding = chosen == gbk ? CsvEncoding::Gbk : CsvEncoding::Utf8WithBom;
    const QString failure = WriteCsvFile(path, m_pGrid->CsvLines(withUrls), encoding);
    if (!failure.isEmpty())
        MessageBox(tr("导出失败：%1").arg(failure));
}

// ---- seams for the tests --------------------------------------------------------

int CGleanerDlg::ExecMessageBox(QMessageBox &box)
{
    return box.exec();
}

int CGleanerDlg::RunDialog(QDialog &dialog)
{
    return dialog.exec();
}

QString CGleanerDlg::ChooseFolder(const QString &start)
{
    return QFileDialog::getExistingDirectory(this, tr("请选择文件保存目录："), start);
}

QString CGleanerDlg::ChooseSaveFile(const QString &start, const QString &filter, const QString &suffix,
                                    QString *chosen)
{
    QFileDialog dialog(this, QString(), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (chosen)
        *chosen = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}

void CGleanerDlg::OpenExternally(const QString &target)
{
    if (target.isEmpty())
        return;
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

// The address a link's key in [links] gives; empty when there is none.
QString CGleanerDlg::LinkAddress(const char *key) const
{
    return m_pWindowState->value(QStringLiteral("links/") + QLatin1String(key)).toString();
}

// ---- closing, dropping ----------------------------------------------------------

void CGleanerDlg::closeEvent(QCloseEvent *event)
{
    if (!m_bClosing && !CloseAgreed()) {
        event->ignore();
        return;
    }
    StopAndWaitForThreads();
    m_pFind->hide();
    m_pWindowState->setValue(QStringLiteral("window/geometry"), saveGeometry());
    event->accept();
}

// The threads call into this window and wait for it, so the window keeps
// answering until every one of them has returned; what they would ask now
// is answered no.
void CGleanerDlg::StopAndWaitForThreads()
{
    m_bClosing = true;
    m_pEngine->StopListFetch();
    m_pEngine->StopDownload();
    while (m_pEngine->ThreadsBusy() || !m_bStarted.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A running fetch or download is ended only when the user agrees.
bool CGleanerDlg::CloseAgreed()
{
    QString question;
    if (m_pEngine->m_nDownState.load() != DOWN_IDLE)
        question = tr("正在下载，确定要退出吗？");
    else if (m_pEngine->m_nListState.load() != LIST_IDLE)
        question = tr("正在获取相册列表，确定要退出吗？");
    return question.isEmpty() || AskYesNo(question);
}

void CGleanerDlg::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CGleanerDlg::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QFileInfo dropped(urls.first().toLocalFile());
    SetSaveFolder(dropped.isDir() ? dropped.absoluteFilePath() : dropped.absolutePath());
}
