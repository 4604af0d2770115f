// The find window (dialog 704): modeless in find mode, modal in filter
// mode. Dragged by any point of its client area.
#pragma once

#include <QDialog>

class CMyGridCtrl;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDlgFind : public QDialog {
    Q_OBJECT
public:
    enum Mode { FIND, FILTER };

    CDlgFind(CMyGridCtrl &grid, QWidget *parent = nullptr);
    void SetMode(Mode mode);
    QString Keyword() const;

    // The buttons' actions, public for tests.
    void FindNext();
    void FindPrevious();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    CMyGridCtrl &m_grid;
    Mode m_mode = FIND;
    QLineEdit *m_pKeyword = nullptr;
    QCheckBox *m_pMatchCase = nullptr;
    QCheckBox *m_pWholeCell = nullptr;
    QPushButton *m_pPrevious = nullptr;
    QPushButton *m_pNext = nullptr;
    QPoint m_dragOffset;
};
