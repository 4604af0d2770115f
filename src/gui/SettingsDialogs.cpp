#include "SettingsDialogs.h"

#include "Settings.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <mutex>

static void InitGleanerResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(gleaner); });
}

namespace {

void ShowMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

QPushButton *OkButton(QDialog *dialog)
{
    auto *ok = new QPushButton(QCoreApplication::translate("SettingsDialogs", "确 定"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

// An edit number taken as an unsigned 16-bit value. An empty edit reads as
// 0; text that is not a number or does not fit in 16 bits is refused rather
// than wrapped round to some unrelated value.
bool ReadU16(const QLineEdit *edit, quint16 &value)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const uint number = text.toUInt(&ok);
    if (!ok || number > 0xffff)
        return false;
    value = quint16(number);
    return true;
}

// At most kRuleFieldMaxChars units, never ending on half a surrogate pair.
QString CutRuleText(const QString &text)
{
    if (text.size() <= kRuleFieldMaxChars)
        return text;
    qsizetype n = kRuleFieldMaxChars;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

CDlgDownSet::CDlgDownSet(DownloadParams &params, QWidget *parent) : QDialog(parent), m_params(params)
{
    setWindowTitle(tr("设置"));
    auto *group = new QGroupBox(tr("下载参数设置"), this);
    auto *form = new QFormLayout(group);
    const auto *digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);
    auto addEdit = [&](const char *name, const QString &label, quint16 value) {
        auto *edit = new QLineEdit(QString::number(value), group);
        edit->setObjectName(QLatin1String(name));
        edit->setValidator(digits);
        form->addRow(label, edit);
        return edit;
    };
    m_pWorkers = addEdit("workers", tr("线程数(1~15)："), m_params.m_nWorkers);
    m_pTimeout = addEdit("timeout", tr("超时(S, 10~3600)："), m_params.m_nTimeout);
    m_pMinSize = addEdit("minSize", tr("图片最小值(K)："), m_params.m_nMinSizeK);
    m_pMaxSize = addEdit("maxSize", tr("图片最大值(K)："), m_params.m_nMaxSizeK);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton(this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

// What is wrong with the values typed, naming the field and what it takes;
// empty when they are good.
QString CDlgDownSet::Problem(DownloadParams &read) const
{
    const auto range = [](const QString &field, int low, int high) {
        return tr("参数错误：%1须是 %2~%3 之间的整数").arg(field).arg(low).arg(high);
    };
    if (!ReadU16(m_pWorkers, read.m_nWorkers) || read.m_nWorkers < 1 || read.m_nWorkers > kMaxWorkers)
        return range(tr("线程数"), 1, kMaxWorkers);
    if (!ReadU16(m_pTimeout, read.m_nTimeout) || read.m_nTimeout < kMinTimeout
        || read.m_nTimeout > kMaxTimeout)
        return range(tr("超时（秒）"), kMinTimeout, kMaxTimeout);
    if (!ReadU16(m_pMinSize, read.m_nMinSizeK))
        return range(tr("图片最小值（K）"), 0, 65535);
    if (!ReadU16(m_pMaxSize, read.m_nMaxSizeK))
        return range(tr("图片最大值（K）"), 0, 65535);
    if (!AreValidParams(read))
        return tr("参数错误：图片最小值不能大于图片最大值（最大值为 0 或空表示不限）");
    return QString();
}

void CDlgDownSet::accept()
{
    DownloadParams read;
    const QString problem = Problem(read);
    if (!problem.isEmpty()) {
        ShowMessage(this, problem, QMessageBox::Warning);
        return;
    }
    m_params = read;
    QDialog::accept();
}

CDlgSaveSet::CDlgSaveSet(NamingRule &rule, QWidget *parent) : QDialog(parent), m_rule(rule)
{
    setWindowTitle(tr("设置"));

    auto *fileGroup = new QGroupBox(tr("文件名"), this);
    auto *fileGrid = new QGridLayout(fileGroup);
    m_pFilePrefix = new QLineEdit(m_rule.m_strFilePrefix.Text(), fileGroup);
    m_pFileSuffix = new QLineEdit(m_rule.m_strFileSuffix.Text(), fileGroup);
    m_pReplaceFrom = new QLineEdit(m_rule.m_strReplaceFrom.Text(), fileGroup);
    m_pReplaceTo = new QLineEdit(m_rule.m_strReplaceTo.Text(), fileGroup);
    m_pFilePrefix->setObjectName(QStringLiteral("filePrefix"));
    m_pFileSuffix->setObjectName(QStringLiteral("fileSuffix"));
    m_pReplaceFrom->setObjectName(QStringLiteral("replaceFrom"));
    m_pReplaceTo->setObjectName(QStringLiteral("replaceTo"));
    m_pReplaceFrom->setToolTip(tr("多个用 | 分隔"));
    m_pReplaceTo->setToolTip(tr("多个用 | 分隔"));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pFilePrefix);
    nameRow->addWidget(new QLabel(QStringLiteral("+"), fileGroup));
    const QStringList sources{tr("描述"), tr("序号"), tr("网址")};
    auto *sourceGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_pNameSource[i] = new QRadioButton(sources[i], fileGroup);
        sourceGroup->addButton(m_pNameSource[i], i);
        nameRow->addWidget(m_pNameSource[i]);
    }
    nameRow->addWidget(new QLabel(QStringLiteral("+"), fileGroup));
    nameRow->addWidget(m_pFileSuffix);
    fileGrid->addLayout(nameRow, 0, 0, 1, 4);
    fileGrid->addWidget(new QLabel(tr("替换"), fileGroup), 1, 0);
    fileGrid->addWidget(m_pReplaceFrom, 1, 1);
    fileGrid->addWidget(new QLabel(tr("替换为"), fileGroup), 1, 2);
    fileGrid->addWidget(m_pReplaceTo, 1, 3);

    auto *folderGroup = new QGroupBox(tr("相册路径(相册名)"), this);
    auto *folderRow = new QHBoxLayout(folderGroup);
    m_pFolderPrefix = new QLineEdit(m_rule.m_strFolderPrefix.Text(), folderGroup);
    m_pFolderSuffix = new QLineEdit(m_rule.m_strFolderSuffix.Text(), folderGroup);
    m_pFolderPrefix->setObjectName(QStringLiteral("folderPrefix"));
    m_pFolderSuffix->setObjectName(QStringLiteral("folderSuffix"));
    folderRow->addWidget(m_pFolderPrefix);
    folderRow->addWidget(new QLabel(QStringLiteral("+"), folderGroup));
    const QStringList modes{tr("相册名"), tr("无")};
    auto *modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        m_pFolderMode[i] = new QRadioButton(modes[i], folderGroup);
        modeGroup->addButton(m_pFolderMode[i], i);
        folderRow->addWidget(m_pFolderMode[i]);
    }
    folderRow->addWidget(new QLabel(QStringLiteral("+"), folderGroup));
    folderRow->addWidget(m_pFolderSuffix);

    // A value outside the choices (a damaged soft.dat) shows the first one,
    // so that OK always stores a valid choice.
    m_pNameSource[m_rule.m_nNameSource < 3 ? m_rule.m_nNameSource : 0]->setChecked(true);
    m_pFolderMode[m_rule.m_nFolderMode < 2 ? m_rule.m_nFolderMode : 0]->setChecked(true);

    auto *help = new QLabel(tr("<a href=\"help\">前后缀说明</a>"), this);
    help->setObjectName(QStringLiteral("prefixSuffixHelp"));
    help->setTextFormat(Qt::RichText);
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(help, &QLabel::linkActivated, this,
            [this] { ShowMessage(this, PrefixSuffixHelpText(), QMessageBox::Information); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(OkButton(this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addWidget(folderGroup);
    layout->addLayout(buttons);
}

void CDlgSaveSet::accept()
{
    m_rule.m_strFilePrefix.SetText(CutRuleText(m_pFilePrefix->text()));
    m_rule.m_strFileSuffix.SetText(CutRuleText(m_pFileSuffix->text()));
    m_rule.m_strReplaceFrom.SetText(CutRuleText(m_pReplaceFrom->text()));
    m_rule.m_strReplaceTo.SetText(CutRuleText(m_pReplaceTo->text()));
    m_rule.m_strFolderPrefix.SetText(CutRuleText(m_pFolderPrefix->text()));
    m_rule.m_strFolderSuffix.SetText(CutRuleText(m_pFolderSuffix->text()));
    for (quint8 i = 0; i < 3; ++i)
        if (m_pNameSource[i]->isChecked())
            m_rule.m_nNameSource = i;
    for (quint8 i = 0; i < 2; ++i)
        if (m_pFolderMode[i]->isChecked())
            m_rule.m_nFolderMode = i;
    QDialog::accept();
}

QString PrefixSuffixHelpText()
{
    return QCoreApplication::translate(
        "SettingsDialogs",
        "前缀和后缀会加在图片文件名的前面和后面，扩展名保持不变。\n"
        "例如图片文件名为“花园.jpg”：\n"
        "前缀为空、后缀为“_com”时，保存为“花园_com.jpg”；\n"
        "前缀为“www_”、后缀为“_com”时，保存为“www_花园_com.jpg”。\n"
        "相册名那里前后缀一样\n"
        "同时，支持转义字符，当前后缀中含有转义字符时，程序会将转义字符转换为转义字符所表示的字符串\n"
        "转义字符如下（问号为英文的问号，相册名的转义字符只支持?1,?3,?9）：\n"
        "?1:相册名称\n"
        "?2:图片在相册中的序号\n"
        "?3:相册在列表中的序号(格式为：1,2,3...)\n"
        "?4:相册在列表中的序号(倒序)\n"
        "?5:相册创建时间(仅QQ群相册有效)\n"
        "?6:选中的相册数\n"
        "?7:总共的相册数(选中的+未选中的)\n"
        "?9:相册在列表中的序号(格式为：0001,0002,0003...)\n"
        "?A:图片在相册中的序号(格式为：0001,0002,0003...)");
}

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    InitGleanerResources();
    setWindowTitle(tr("关于 岚雀多功能图集收藏家"));
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/gleaner.png")));
    icon->setAlignment(Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(tr("岚雀多功能图集收藏家"), this));
    texts->addWidget(new QLabel(tr("版本号：24.12.19.01"), this));
    texts->addWidget(new QLabel(tr("把网络相册整本收进自己的文件夹。"), this));
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    auto *ok = new QPushButton(tr("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}
