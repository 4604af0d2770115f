#include "HistoryBox.h"

#include <QAbstractItemView>
#include <QLineEdit>

const QString CHistoryBox::kDataSeparator = QStringLiteral("kro?!oxff");

namespace {

QString ShownPart(const QString &entry)
{
    const qsizetype at = entry.indexOf(CHistoryBox::kDataSeparator);
    return at < 0 ? entry : entry.left(at);
}

} // namespace

CHistoryBox::CHistoryBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer would fight the filtering below.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        FilterFor(text);
        emit TextEdited(text);
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        setEditText(itemText(index));
        emit TextEdited(itemText(index));
    });
}

QString CHistoryBox::HiddenData(const QString &entry)
{
    const qsizetype at = entry.indexOf(kDataSeparator);
    return at < 0 ? QString() : entry.mid(at + kDataSeparator.size());
}

void CHistoryBox::SetHistory(const QStringList &entries)
{
    m_entries = entries;
    Refill(m_entries);
}

void CHistoryBox::AddEntry(const QString &entry)
{
    m_entries.append(entry);
    Refill(m_entries);
}

void CHistoryBox::InsertEntryAtTop(const QString &entry)
{
    m_entries.prepend(entry);
    Refill(m_entries);
}

void CHistoryBox::Refill(const QStringList &entries)
{
    // Changing the items must not change what the user is typing.
    const QString text = currentText();
    const int caret = lineEdit()->cursorPosition();
    const QSignalBlocker block(this);
    clear();
    for (const QString &entry : entries)
        addItem(ShownPart(entry), entry);
    setCurrentIndex(-1);
    setEditText(text);
    lineEdit()->setCursorPosition(caret);
}

void CHistoryBox::FilterFor(const QString &typed)
{
    QStringList matching;
    for (const QString &entry : m_entries)
        if (ShownPart(entry).contains(typed, Qt::CaseInsensitive))
            matching.append(entry);
    Refill(matching);
    if (matching.isEmpty() || typed.isEmpty()) {
        hidePopup();
        return;
    }
    m_bFiltering = true;
    QComboBox::showPopup();
    m_bFiltering = false;
    // The popup takes the focus; typing goes on in the edit field.
    lineEdit()->setFocus();
}

void CHistoryBox::showPopup()
{
    if (!m_bFiltering && count() != m_entries.size())
        Refill(m_entries);
    QComboBox::showPopup();
}
