/*
 * Runs one dialog in two modes. In find mode it searches the grid forward or backward with the
 * case and whole-cell options. In filter mode the main button accepts, and the caller reads
 * Keyword. The window has no frame, so it gets its own close button and is moved by dragging
 * anywhere inside it.
 */
#include "DlgFind.h"

#include "MyGridCtrl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The keyword as typed, less the white space after it; white space before
// it may be part of what the user looks for.
QString WithoutTrailingSpace(QString text)
{
    // Trimming only the end, "  cat " becomes "  cat".
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

CDlgFind::CDlgFind(CMyGridCtrl &grid, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_grid(grid)
{
    setObjectName(QStringLiteral("dlgFind"));
    setWindowTitle(tr("相册搜索"));
    setStyleSheet(QStringLiteral("#dlgFind { border: 1px solid rgb(160, 160, 160); }"));

    auto *title = new QLabel(tr("相册搜索"), this);
    auto *close = new QPushButton(QStringLiteral("×"), this);
    close->setFlat(true);
    // Not an auto-default, so Enter in the keyword field goes to the default Next button instead.
    close->setAutoDefault(false);
    close->setFixedWidth(28);
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(title, 1);
    titleLine->addWidget(close);

    m_pKeyword = new QLineEdit(this);
    m_pMatchCase = new QCheckBox(tr("区分大小写"), this);
    m_pWholeCell = new QCheckBox(tr("全字匹配"), this);
    m_pPrevious = new QPushButton(tr("上一个"), this);
    m_pPrevious->setAutoDefault(false);
    m_pNext = new QPushButton(tr("下一个"), this);
    m_pNext->setDefault(true);

    auto *options = new QHBoxLayout;
    options->addWidget(m_pMatchCase);
    options->addWidget(m_pWholeCell);
    options->addStretch(1);
    options->addWidget(m_pPrevious);
    options->addWidget(m_pNext);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleLine);
    layout->addWidget(m_pKeyword);
    layout->addLayout(options);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pPrevious, &QPushButton::clicked, this, &CDlgFind::FindPrevious);
    // In filter mode, accepting ends the modal exec, and the caller then reads Keyword.
    connect(m_pNext, &QPushButton::clicked, this, [this] {
        if (m_mode == FILTER)
            accept();
        else
            FindNext();
    });
}

void CDlgFind::SetMode(Mode mode)
{
    m_mode = mode;
    const bool find = mode == FIND;
    m_pMatchCase->setVisible(find);
    m_pWholeCell->setVisible(find);
    m_pPrevious->setVisible(find);
    m_pNext->setText(find ? tr("下一个") : tr("筛选"));
    // The filter must be answered before the grid is used again, while find stays open beside the
    // grid.
    setModal(!find);
}

QString CDlgFind::Keyword() const
{
    // Unlike the find keyword, the filter keyword is trimmed on both sides.
    return m_pKeyword->text().trimmed();
}

void CDlgFind::FindNext()
{
    const QString keyword = WithoutTrailingSpace(m_pKeyword->text());
    const bool ignoreCase = !m_pMatchCase->isChecked();
    const bool wholeCell = m_pWholeCell->isChecked();
    // When FindText finds nothing from the current place, the search is tried again from the
    // grid's edge in the same direction, with the same options.
    if (!m_grid.FindText(keyword, true, ignoreCase, wholeCell))
        m_grid.FindFromEdge(keyword, true, ignoreCase, wholeCell);
}

void CDlgFind::FindPrevious()
{
    const QString keyword = WithoutTrailingSpace(m_pKeyword->text());
    const bool ignoreCase = !m_pMatchCase->isChecked();
    const bool wholeCell = m_pWholeCell->isChecked();
    if (!m_grid.FindText(keyword, false, ignoreCase, wholeCell))
        m_grid.FindFromEdge(keyword, false, ignoreCase, wholeCell);
}

// Opened, the window takes what is typed next.
void CDlgFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activateWindow();
    m_pKeyword->setFocus();
    m_pKeyword->selectAll();
}

void CDlgFind::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void CDlgFind::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
