#include "widgets/DialogHelpers.h"

#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace DialogHelpers {

QWidget *addPage(QTabWidget *tabs, const char *name)
{
    auto *page = named<QWidget>(nullptr, name);
    tabs->addTab(page, QString());
    return page;
}

QToolButton *browseButton(QWidget *parent, const char *name)
{
    auto *b = named<QToolButton>(parent, name);
    b->setText(QStringLiteral("…"));
    return b;
}

void addPathRows(QGridLayout *grid, int row, QLabel *label, QLineEdit *field, QToolButton *browse)
{
    grid->addWidget(label, row, 0, 1, 2);
    grid->addWidget(field, row + 1, 0);
    grid->addWidget(browse, row + 1, 1);
}

void layOut(QDialog *dialog, QTabWidget *pages, QPushButton *left, std::initializer_list<QPushButton *> right)
{
    auto *buttons = new QHBoxLayout;
    if (left)
        buttons->addWidget(left);
    buttons->addStretch(1);
    for (QPushButton *b : right)
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
}

QString chooseExistingFile(QWidget *parent, const QString &start, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                    : QString();
}

} // namespace DialogHelpers
