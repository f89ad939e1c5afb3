/*
 * Lets the user pick one text from a list and returns it. Vybrat is the whole path: it skips the
 * dialog when there is nothing to choose, otherwise it fills the grid, runs the dialog and returns
 * Vysledek. That static string carries the result: the constructor clears it, OK stores the
 * selected text, and cancelling clears it again.
 */
#include "mainwindow/uVyber.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// One value shared by all instances, so the result of an earlier dialog lasts only until the next
// one is constructed.
QString TFormVyber::Vysledek;

TFormVyber::TFormVyber(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormVyber"));
    TabControlVyber = new QTabWidget(this);
    TabControlVyber->setObjectName(QStringLiteral("TabItemVyber"));
    TabSheetVyber = new QWidget;
    TabSheetVyber->setObjectName(QStringLiteral("TabSheetVyber"));
    TabControlVyber->addTab(TabSheetVyber, QString());

    GridVyber = new QTableWidget(0, 1, TabSheetVyber);
    GridVyber->setObjectName(QStringLiteral("GridVyber"));
    GridVyber->setColumnWidth(0, 260);   // ColumnVyber
    GridVyber->horizontalHeader()->hide();
    GridVyber->horizontalHeader()->setStretchLastSection(true);
    GridVyber->verticalHeader()->hide();
    GridVyber->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridVyber->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited, which leaves the double click free to confirm the choice.
    GridVyber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *sheet = new QVBoxLayout(TabSheetVyber);
    sheet->addWidget(GridVyber);

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControlVyber, 1);
    layout->addWidget(ButtonOK, 0, Qt::AlignRight);
    resize(300, 320);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormVyber::ButtonOKClick);
    connect(GridVyber, &QTableWidget::cellDoubleClicked, this, &TFormVyber::GridVyberCellDblClick);
    FormCreate();
}

void TFormVyber::FormCreate()
{
    Vysledek.clear();
}

void TFormVyber::NastavitTitulky(const QString &caption, const QString &tabCaption)
{
    setWindowTitle(caption);
    TabControlVyber->setTabText(0, tabCaption);
}

void TFormVyber::Naplnit(const QStringList &texts)
{
    GridVyber->setRowCount(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        GridVyber->setItem(i, 0, new QTableWidgetItem(texts.at(i)));
    // The first row is selected beforehand, so Enter or OK at once returns the first text.
    if (!texts.isEmpty())
        GridVyber->selectRow(0);
    GridVyber->setFocus();
}

void TFormVyber::ButtonOKClick()
{
    const QList<QTableWidgetItem *> selected = GridVyber->selectedItems();
    // With no row selected, OK gives an empty result, the same as cancelling.
    Vysledek = selected.isEmpty() ? QString() : selected.first()->text();
    accept();
}

void TFormVyber::GridVyberCellDblClick(int row, int)
{
    // The row is selected first because ButtonOKClick reads the selection, not the clicked cell.
    GridVyber->selectRow(row);
    ButtonOKClick();
}

void TFormVyber::reject()
{
    // Cancelling picks nothing, unlike OK.
    Vysledek.clear();
    QDialog::reject();
}

QString TFormVyber::Vybrat(QWidget *owner, const QString &caption, const QString &tabCaption,
                           const QStringList &texts)
{
    // One text is returned without asking, and an empty list gives an empty string, as value(0)
    // does not fail on a missing index. The dialog appears from two texts up.
    if (texts.size() < 2)
        return texts.value(0);
    TFormVyber form(owner);
    form.NastavitTitulky(caption, tabCaption);
    form.Naplnit(texts);
    // The return code is not needed, because both ways of closing leave the right value in
    // Vysledek.
    form.exec();
    return Vysledek;
}
