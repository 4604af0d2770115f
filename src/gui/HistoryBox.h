// An editable combo box with a history that filters itself as the user
// types: the drop-down list shows only the entries containing the typed
// text (any letter case), and all of them again when opened normally.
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

    void showPopup() override;

signals:
    // The user typed or chose an entry.
    void TextEdited(const QString &text);

private:
    void FilterFor(const QString &typed);
    void Refill(const QStringList &entries);

    QStringList m_entries;
    bool m_bFiltering = false;
};
