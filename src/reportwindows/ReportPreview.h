#pragma once
// The windows of the report layer: a page view that can sit inside another window, the full
// preview with navigation, zoom, printing and PDF export, and printing on the user's printer.
#include "report/Report.h"

#include <QDialog>
#include <QScrollArea>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QProgressDialog;
class QToolBar;

namespace ReportWindows {
// While set, a modal window of this layer is not shown: the hook gets it and returns its result.
inline std::function<int(QDialog &)> ModalHook;
int showModal(QDialog &dialog);

// Printer names installed; tests replace it (a machine without printers has none).
inline std::function<QStringList()> InstalledPrinters;
QStringList installedPrinters();

// The print dialog, then the pages on the chosen printer with their progress and Cancel, and
// a message at the end. With no printer installed the user is told so and nothing is
// printed. False when nothing was printed.
bool printReport(QWidget *owner, const report::PreparedReport &pages, const QString &title);

// The progress of a run over pages, with Cancel, shown over `owner` from the start (so the
// dialog that began the run is painted away at once).
class PrubehStran {
public:
    PrubehStran(QWidget *owner, const QString &text);
    ~PrubehStran();
    PrubehStran(const PrubehStran &) = delete;
    PrubehStran &operator=(const PrubehStran &) = delete;
    // For paintAll and exportPdf: false once Cancel was pressed.
    report::PageProgress progress();

private:
    QProgressDialog *m_okno;
};
}

// One prepared page at a zoom (100 % is 96 pixels an inch; 25 % the smallest).
class ReportView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportView(QWidget *parent = nullptr);
    static constexpr double MinZoom = 0.25;

    void setReport(const report::PreparedReport *pages);   // nullptr: shows nothing
    const report::PreparedReport *report() const { return m_pages; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setPage(int page);                                // from 0
    int page() const { return m_page; }
    int pageCount() const { return m_pages ? m_pages->pageCount() : 0; }
    // The picture shown (for the window's own checks).
    QImage shownImage() const { return m_image; }

Q_SIGNALS:
    void pageChanged(int page);

private:
    void render();
    const report::PreparedReport *m_pages = nullptr;
    double m_zoom = 1.0;
    int m_page = 0;
    QLabel *m_label;
    QImage m_image;
};

// The full preview of a prepared report, shown modally.
class TFormNahledSestavy : public QDialog {
    Q_OBJECT
public:
    TFormNahledSestavy(const report::PreparedReport &pages, const QString &title, QWidget *owner = nullptr);

    QToolBar *ToolBar;
    QAction *aPrvniStrana, *aPredchoziStrana, *aDalsiStrana, *aPosledniStrana, *aTisknout, *aExportPdf, *aZavrit;
    QLabel *LabelStrana, *LabelZvetseni;
    QComboBox *ComboBoxZvetseni;
    ReportView *View;

    void Preloz();
    void aTisknoutExecute();
    // Asks for a file name, then writes every page into it.
    void aExportPdfExecute();
    // Writes every page into this file; tells the user when it cannot.
    bool ulozitPdf(const QString &path);

Q_SIGNALS:
    void previewClosed();

protected:
    void done(int result) override;

private:
    void aktualizovat();
    const report::PreparedReport &m_pages;
    QString m_title;
};
