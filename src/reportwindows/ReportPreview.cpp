/*
 * Shows a prepared report page by page and sends it to a printer or a PDF file. The window's
 * actions only ask the view for a page or a zoom; the view clamps the page, renders it and emits
 * pageChanged, from which the window refreshes its label and buttons. Printing and export both
 * paint in the calling thread and pass the callback of a progress window, whose cancel button ends
 * the run through ReportCancelled. That exception is handled without a message, while a
 * ReportError is shown to the user.
 */
#include "reportwindows/ReportPreview.h"

#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace ReportWindows {

int showModal(QDialog &dialog)
{
    // A hook that is set stands in for the dialog: its return value is taken as the dialog's
    // result, so it must be QDialog::Accepted for printing to go on.
    if (ModalHook)
        return ModalHook(dialog);
    return dialog.exec();
}

QStringList installedPrinters()
{
    return InstalledPrinters ? InstalledPrinters() : QPrinterInfo::availablePrinterNames();
}

// True only when all pages were painted. No printer and a ReportError are reported here; an empty
// report, a refused print dialog and a cancelled run return false without a message, so callers
// need not add one.
bool printReport(QWidget *owner, const report::PreparedReport &pages, const QString &title)
{
    if (installedPrinters().isEmpty()) {
        TaskMessage(owner, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    Texty::text(u"FORMNAHLEDSESTAVY", u"sZadnaTiskarna"));
        return false;
    }
    if (pages.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Coordinates then start at the paper's edge and not at the printer's margins, which matches
    // the page coordinates of the placed objects.
    printer.setFullPage(true);
    printer.setFromTo(1, pages.pageCount());
    QPrintDialog dialog(&printer, owner);
    dialog.setMinMax(1, pages.pageCount());
    if (showModal(dialog) != QDialog::Accepted)
        return false;
    try {
        // Lives only inside the try block: it is gone before any of the message boxes opens, and
        // it outlives paintAll(), whose callback uses its window.
        PrubehStran prubeh(owner, Texty::text(u"FORMNAHLEDSESTAVY", u"sTisknuSestavu"));
        pages.paintAll(printer, prubeh.progress());
    } catch (const report::ReportCancelled &) {
        return false;
    } catch (const report::ReportError &e) {
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), e.message());
        return false;
    }
    TaskMessage(owner, TaskIcon::Information, Texty::str(u"sInformace"),
                Texty::text(u"FORMNAHLEDSESTAVY", u"sSestavaVytistena"));
    return true;
}

PrubehStran::PrubehStran(QWidget *owner, const QString &text)
    : m_okno(new QProgressDialog(text, Texty::str(u"sStorno"), 0, 1, owner))
{
    m_okno->setObjectName(QStringLiteral("FormPrubehStran"));
    m_okno->setWindowTitle(Texty::text(u"FORMSTATUS", u"FormStatus"));
    m_okno->setMinimumWidth(DialogHelpers::widthForTitle(m_okno, m_okno->windowTitle()));
    m_okno->setWindowModality(Qt::WindowModal);
    // By default the window would reset and hide itself on reaching its maximum; here it stays
    // until the destructor deletes it.
    m_okno->setAutoReset(false);
    m_okno->setAutoClose(false);
    // Without this the window would first wait to see whether the work takes long.
    m_okno->setMinimumDuration(0);
    m_okno->setValue(0);
    m_okno->show();
    // The work that follows blocks the event loop, so the window gets its first painting here.
    QCoreApplication::processEvents();
}

PrubehStran::~PrubehStran() { delete m_okno; }

report::PageProgress PrubehStran::progress()
{
    // std::function copies its callable; the shared pointer makes all copies use one timer.
    auto prekresleni = std::make_shared<QElapsedTimer>();
    prekresleni->start();
    return [okno = m_okno, prekresleni](int hotovo, int celkem) {
        // Painting the bar for every page would cost more than a page.
        if (prekresleni->elapsed() >= 50 || hotovo == celkem) {
            prekresleni->restart();
            // A maximum of 0 would turn the bar into a busy indicator.
            okno->setMaximum(std::max(1, celkem));
            okno->setValue(hotovo);
            QCoreApplication::processEvents();
        }
        return !okno->wasCanceled();
    };
}

}  // namespace ReportWindows

ReportView::ReportView(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label, which was made without a parent.
    setWidget(m_label);
    // The label fills the viewport when the page is smaller, which lets it centre the page; a
    // larger page gets scroll bars.
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

// Keeps only the pointer, so the report has to outlive its use here. The page is set directly
// because setPage(0) would return early on page 0 and neither render nor signal the new report.
void ReportView::setReport(const report::PreparedReport *pages)
{
    m_pages = pages;
    m_page = 0;
    render();
    Q_EMIT pageChanged(m_page);
}

void ReportView::setZoom(double zoom)
{
    m_zoom = std::max(MinZoom, zoom);
    render();
}

void ReportView::setPage(int page)
{
    const int n = pageCount();
    // With 5 pages, 5 becomes 4 and -1 becomes 0, so callers may step past either end. No pages
    // are handled apart, since std::clamp must not get an upper bound below the lower one.
    const int p = n ? std::clamp(page, 0, n - 1) : 0;
    if (p == m_page)
        return;
    m_page = p;
    render();
    Q_EMIT pageChanged(m_page);
}

void ReportView::render()
{
    if (!m_pages || m_pages->pageCount() == 0) {
        m_image = QImage();
        m_label->clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels: zoom 1.5 on a screen of ratio 2 gives 288 dpi, so a page 210 mm
    // wide becomes about 2381 pixels.
    m_image = m_pages->renderPage(m_page, 96.0 * m_zoom * ratio);
    QPixmap pix = QPixmap::fromImage(m_image);
    // Tells the label to show those pixels at their logical size, about 1190 wide in that example;
    // otherwise the page would appear twice as large.
    pix.setDevicePixelRatio(ratio);
    m_label->setPixmap(pix);
}

TFormNahledSestavy::TFormNahledSestavy(const report::PreparedReport &pages, const QString &title, QWidget *owner)
    : QDialog(owner), m_pages(pages), m_title(title)
{
    setObjectName(QStringLiteral("FormNahledSestavy"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // Each call also appends to the toolbar, so the order of the calls, with the labels in
    // between, is the order on screen. The object name later serves as the key of the text.
    auto action = [this](const char *name, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), QString(), this);
        a->setObjectName(QLatin1String(name));
        ToolBar->addAction(a);
        return a;
    };
    aPrvniStrana = action("aPrvniStrana", QStyle::SP_MediaSkipBackward);
    aPredchoziStrana = action("aPredchoziStrana", QStyle::SP_MediaSeekBackward);
    LabelStrana = new QLabel(this);
    LabelStrana->setObjectName(QStringLiteral("LabelStrana"));
    LabelStrana->setMargin(6);
    ToolBar->addWidget(LabelStrana);
    aDalsiStrana = action("aDalsiStrana", QStyle::SP_MediaSeekForward);
    aPosledniStrana = action("aPosledniStrana", QStyle::SP_MediaSkipForward);
    ToolBar->addSeparator();
    LabelZvetseni = new QLabel(this);
    LabelZvetseni->setObjectName(QStringLiteral("LabelZvetseni"));
    LabelZvetseni->setMargin(6);
    ToolBar->addWidget(LabelZvetseni);
    ComboBoxZvetseni = new QComboBox(this);
    ComboBoxZvetseni->setObjectName(QStringLiteral("ComboBoxZvetseni"));
    for (int percent : {25, 50, 75, 100, 125, 150, 200})
        ComboBoxZvetseni->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    // Index 3 is 100 %, matching the setZoom(1.0) below; the box is not connected yet, so this
    // does not reach the view.
    ComboBoxZvetseni->setCurrentIndex(3);
    ToolBar->addWidget(ComboBoxZvetseni);
    ToolBar->addSeparator();
    aTisknout = action("aTisknout", QStyle::SP_FileDialogDetailedView);
    aExportPdf = action("aExportPdf", QStyle::SP_DialogSaveButton);
    ToolBar->addSeparator();
    aZavrit = action("aZavrit", QStyle::SP_DialogCloseButton);
    for (QAction *a : {aPrvniStrana, aPredchoziStrana, aDalsiStrana, aPosledniStrana, aTisknout, aExportPdf, aZavrit})
        ToolBar->widgetForAction(a)->setObjectName(a->objectName() + QStringLiteral("Button"));
    aTisknout->setShortcut(QKeySequence::Print);
    // Escape is the dialog's own: an open zoom list takes it first and closes only itself.

    View = new ReportView(this);
    View->setObjectName(QStringLiteral("View"));
    layout->addWidget(ToolBar);
    layout->addWidget(View, 1);

    connect(aPrvniStrana, &QAction::triggered, this, [this] { View->setPage(0); });
    connect(aPredchoziStrana, &QAction::triggered, this, [this] { View->setPage(View->page() - 1); });
    connect(aDalsiStrana, &QAction::triggered, this, [this] { View->setPage(View->page() + 1); });
    connect(aPosledniStrana, &QAction::triggered, this, [this] { View->setPage(View->pageCount() - 1); });
    connect(aTisknout, &QAction::triggered, this, &TFormNahledSestavy::aTisknoutExecute);
    connect(aExportPdf, &QAction::triggered, this, &TFormNahledSestavy::aExportPdfExecute);
    connect(aZavrit, &QAction::triggered, this, &QDialog::reject);
    connect(ComboBoxZvetseni, &QComboBox::currentIndexChanged, this,
            [this] { View->setZoom(ComboBoxZvetseni->currentData().toDouble()); });
    // Connected before setReport(), whose signal fills the page label and sets the buttons for the
    // first time. By then the label and the actions must exist.
    connect(View, &ReportView::pageChanged, this, &TFormNahledSestavy::aktualizovat);

    // The zoom comes first so that the report's first rendering already has the right size.
    View->setZoom(1.0);
    View->setReport(&m_pages);
    resize(900, 1000);
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

void TFormNahledSestavy::Preloz()
{
    auto t = [](const QString &key) { return Texty::text(u"FORMNAHLEDSESTAVY", key); };
    setWindowTitle(m_title.isEmpty() ? t(QStringLiteral("FormNahledSestavy"))
                                     : t(QStringLiteral("FormNahledSestavy")) + QStringLiteral(" - ") + m_title);
    for (QAction *a : {aPrvniStrana, aPredchoziStrana, aDalsiStrana, aPosledniStrana, aTisknout, aExportPdf, aZavrit}) {
        a->setText(t(a->objectName()));
        a->setToolTip(t(a->objectName()));
    }
    LabelZvetseni->setText(t(QStringLiteral("LabelZvetseni")));
    // The page label's text is translated too, but it holds numbers and is therefore built there.
    aktualizovat();
}

void TFormNahledSestavy::aktualizovat()
{
    const int n = View->pageCount();
    const int p = View->page();
    // Pages count from 0 inside and from 1 on screen: p = 2 of n = 5 shows 3 and 5, an empty
    // report 0 and 0. With no pages every condition below is false, so all these actions are
    // disabled.
    LabelStrana->setText(Texty::text(u"FORMNAHLEDSESTAVY", u"sStranaZ").arg(n ? p + 1 : 0).arg(n));
    aPrvniStrana->setEnabled(p > 0);
    aPredchoziStrana->setEnabled(p > 0);
    aDalsiStrana->setEnabled(p + 1 < n);
    aPosledniStrana->setEnabled(p + 1 < n);
    aTisknout->setEnabled(n > 0);
    aExportPdf->setEnabled(n > 0);
}

void TFormNahledSestavy::aTisknoutExecute()
{
    ReportWindows::printReport(this, m_pages, m_title);
}

void TFormNahledSestavy::aExportPdfExecute()
{
    QString path = QFileDialog::getSaveFileName(this, aExportPdf->text(), m_title,
                                                Texty::text(u"FORMNAHLEDSESTAVY", u"sPdfSoubory"));
    if (path.isEmpty())
        return;
    // "List.PDF" stays as it is, while "List.v2" becomes "List.v2.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    ulozitPdf(path);
}

bool TFormNahledSestavy::ulozitPdf(const QString &path)
{
    try {
        {
            ReportWindows::PrubehStran prubeh(this, Texty::text(u"FORMNAHLEDSESTAVY", u"sUkladamPdf"));
            m_pages.exportPdf(path, m_title, prubeh.progress());
        }
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"),
                    Texty::text(u"FORMNAHLEDSESTAVY", u"sPdfUlozeno") + QStringLiteral("\n") + path);
        return true;
    } catch (const report::ReportCancelled &) {
        return false;
    } catch (const report::ReportError &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), e.message());
        return false;
    }
}

void TFormNahledSestavy::done(int result)
{
    // The base call hides the window first, so receivers of previewClosed find it already closed.
    // Escape and the close action come through here as well.
    QDialog::done(result);
    Q_EMIT previewClosed();
}
