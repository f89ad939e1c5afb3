/*
 * Shows the progress of a catalogue conversion and lets the user cancel it. The conversion obtains
 * the window through the factory set by install, calls table at the start of a table and rows as
 * it advances, and reads from the result of rows whether to go on. The work runs on the same
 * thread as the window, so painting and clicks are handled only inside showRows.
 */
#include "databasewindows/ConversionProgressWindow.h"

#include "texts/Pocty.h"
#include "texts/Texty.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ConversionProgressWindow::ConversionProgressWindow(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ConversionProgressWindow"));
    setWindowTitle(Texty::str(u"sPrevodNazev"));
    // Events are processed in the middle of the conversion, so the program's other windows must
    // not take input meanwhile.
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    LabelTabulka = new QLabel(this);
    LabelTabulka->setMinimumWidth(420);
    ProgressBarRadky = new QProgressBar(this);
    ButtonStorno = new QPushButton(Texty::str(u"sStorno"), this);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(ButtonStorno, QDialogButtonBox::RejectRole);
    layout->addWidget(LabelTabulka);
    layout->addWidget(ProgressBarRadky);
    layout->addWidget(buttons);
    // Esc and the title bar's close button stop the conversion as Cancel does.
    connect(this, &QDialog::rejected, this, [this] { m_cancelled = true; });
    // The button goes through reject, so every way of cancelling meets in the one handler above.
    connect(ButtonStorno, &QPushButton::clicked, this, &QDialog::reject);
}

void ConversionProgressWindow::table(const QString &name, int index, int tables, int rows)
{
    m_table = name;
    m_index = index;
    m_tables = tables;
    m_rows = rows;
    // A range of 0 to 0 would turn the bar into Qt's endless busy display, so an empty table gets
    // a maximum of 1.
    ProgressBarRadky->setRange(0, std::max(rows, 1));
    if (!isVisible())
        show();
    showRows(0);
}

void ConversionProgressWindow::showRows(int done)
{
    // The row count also chooses the plural form. The index counts from 0, so index 0 of 3 tables
    // reads as table 1 of 3.
    LabelTabulka->setText(Texty::pocty(u"STRINGS", u"sPrevodTabulka", {{5, m_rows}})
                              .arg(m_table)
                              .arg(m_index + 1)
                              .arg(m_tables)
                              .arg(done)
                              .arg(m_rows));
    // Limited to the maximum, because QProgressBar ignores a value outside its range: 12 rows done
    // of 10 expected shows 10.
    ProgressBarRadky->setValue(std::min(done, ProgressBarRadky->maximum()));
    m_shown.restart();
    QCoreApplication::processEvents();
}

// Repaints at most about every 40 ms, but the last row is painted in any case. The flag is read
// after painting, so a cancel that arrived during it already counts.
bool ConversionProgressWindow::rows(int done)
{
    // Painting every step would cost more than the rows themselves.
    if (!m_shown.isValid() || m_shown.elapsed() >= 40 || done >= m_rows)
        showRows(done);
    return !m_cancelled;
}

// `owner` is kept as a plain pointer, so it must still exist whenever the factory is called.
void ConversionProgressWindow::install(QWidget *owner)
{
    CatalogueConversion::ProgressWindow = [owner]() -> std::unique_ptr<CatalogueConversion::ProgressView> {
        return std::make_unique<ConversionProgressWindow>(owner);
    };
}
