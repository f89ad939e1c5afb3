/*
 * Builds the recurring pieces of dialogs and keeps a window's toolbar layout in an ini file. A
 * dialog creates its tab pages, fills their grids with path rows, and hands the page control to
 * layOut, whose top-level layout makes the dialog the parent of the pages and buttons. The
 * functions keep no state between calls. restoreToolbars and saveToolbars mirror each other over
 * one key, so a change to the encoding in one must be made in the other.
 */
#include "widgets/DialogHelpers.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/IniFile.h"

#include <algorithm>

namespace DialogHelpers {

namespace {
// Draws an outlined eye with a filled pupil; the closed form is the same eye with a diagonal
// stroke across it.
QIcon eyeIcon(bool open)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.4));
    p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(8, 8), 2, 2);
    if (!open)
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    return QIcon(pm);
}
}

int widthForTitle(const QWidget *window, const QString &title)
{
    // The window manager draws the title in its own font, commonly a bold one of the desktop's
    // size; its buttons and icon take about a title bar's height each.
    QFont f = QApplication::font();
    f.setBold(true);
    // With a title bar of 24 pixels and a bold font 17 high, max(24, 23) gives 24, so the result
    // is the title's width plus 4 * 24 + 24 = 120.
    const int knoflik = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                                 QFontMetrics(f).height() + 6);
    return QFontMetrics(f).horizontalAdvance(title) + 4 * knoflik + 24;
}

QAction *maskedWithReveal(QLineEdit *field, const char *actionName)
{
    field->setEchoMode(QLineEdit::Password);
    QAction *a = field->addAction(eyeIcon(false), QLineEdit::TrailingPosition);
    a->setObjectName(QString::fromLatin1(actionName));
    a->setCheckable(true);
    // The field is the context object and also the parent of the action, so the captured pointers
    // are not used after either is gone.
    QObject::connect(a, &QAction::toggled, field, [field, a](bool shown) {
        field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        a->setIcon(eyeIcon(shown));
    });
    return a;
}

QWidget *addPage(QTabWidget *tabs, const char *name)
{
    // Created without a parent, because addTab takes the page over.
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
    // The stretch takes the spare width, which keeps the right-hand group at the edge even when
    // there is no left button.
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

void restoreToolbars(QMainWindow *dock, const QString &settingsFile, const QString &section)
{
    const IniFile ini(settingsFile);
    // saveState gives binary data; Base64 makes it a single line of plain text that an ini value
    // can hold.
    const QByteArray state =
        QByteArray::fromBase64(ini.ReadString(section, QStringLiteral("Toolbars"), {}).toLatin1());
    if (!state.isEmpty())
        dock->restoreState(state);
}

void saveToolbars(const QMainWindow *dock, const QString &settingsFile, const QString &section)
{
    IniFile ini(settingsFile);
    ini.WriteString(section, QStringLiteral("Toolbars"), QString::fromLatin1(dock->saveState().toBase64()));
    ini.UpdateFile();
}

} // namespace DialogHelpers
