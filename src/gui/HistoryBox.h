// An editable combo box with a history. While the user types, a completion
// list under the box shows the entries containing the typed text (any
// letter case); it never takes the keyboard, so what is typed is always
// what the box holds. Dropped down, the box shows every entry.
#pragma once

#include <QComboBox>
#include <QStringList>

class CHistoryBox : public QComboBox {
    Q_OBJECT
public:
    explicit CHistoryBox(QWidget *parent = nullptr);

    // Entries may carry hidden data after this separator; only the part
    // before it is shown.
    static const QString kDataSeparator;

    void SetHistory(const QStringList &entries);
    void AddEntry(const QString &entry); // at the end
    void InsertEntryAtTop(const QString &entry);
    const QStringList &Entries() const { return m_entries; }
    // The hidden data of an entry ("" when it has none).
    static QString HiddenData(const QString &entry);

signals:
    // The user typed or chose an entry.
    void TextEdited(const QString &text);

private:
    void Refill();

    QStringList m_entries;
};
