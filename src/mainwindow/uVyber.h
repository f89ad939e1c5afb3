#pragma once
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTabWidget;
class QTableWidget;

// A one-column list from which the user picks one text. OK or a double-click
// picks the selected row; Esc or closing the window picks nothing.
class TFormVyber : public QDialog {
    Q_OBJECT
public:
    explicit TFormVyber(QWidget *owner = nullptr);

    QTabWidget *TabControlVyber;
    QWidget *TabSheetVyber;
    QTableWidget *GridVyber;          // its one column is ColumnVyber
    QPushButton *ButtonOK;

    // The result of the last pick; empty when nothing was picked.
    static QString Vysledek;

    void FormCreate();
    // Fills the column, selects the first row and gives the list the focus.
    void Naplnit(const QStringList &texts);
    void NastavitTitulky(const QString &caption, const QString &tabCaption);

    // The callers' protocol: with fewer than two candidates the only one (or
    // nothing) is taken without a window; otherwise the list is shown modally.
    static QString Vybrat(QWidget *owner, const QString &caption, const QString &tabCaption,
                          const QStringList &texts);

public Q_SLOTS:
    void ButtonOKClick();
    void GridVyberCellDblClick(int row, int column);
    void reject() override;            // Esc and the window's close button
};
