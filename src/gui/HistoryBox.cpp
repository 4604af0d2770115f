#include "HistoryBox.h"

#include <QAbstractItemView>
#include <QCompleter>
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
    // A completer's popup leaves the focus in the line edit and hands it
    // every key it does not use itself; a dropped-down combo list would
    // swallow the rest of what is typed.
    auto *completer = new QCompleter(model(), this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(completer);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CHistoryBox::TextEdited);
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
    Refill();
}

void CHistoryBox::AddEntry(const QString &entry)
{
    m_entries.append(entry);
    Refill();
}

void CHistoryBox::InsertEntryAtTop(const QString &entry)
{
    m_entries.prepend(entry);
    Refill();
}

void CHistoryBox::Refill()
{
    // Changing the items must not change what the user is typing.
    const QString text = currentText();
    const int caret = lineEdit()->cursorPosition();
    const QSignalBlocker block(this);
    clear();
    for (const QString &entry : m_entries)
        addItem(ShownPart(entry), entry);
    setCurrentIndex(-1);
    setEditText(text);
    lineEdit()->setCursorPosition(caret);
}
