#pragma once
// The export dialog: the films or books list as web pages or a PDF file, any of the six
// lists as a CSV file, and the covers of a list into a folder.
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

#include "output/HtmlExport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QDoubleSpinBox;
class QTabWidget;
class QWebEnginePage;
class QToolButton;
class ListViews;
class TFormStatus;

class TFormExport : public QDialog {
    Q_OBJECT
public:
    explicit TFormExport(QWidget *owner = nullptr);
    ~TFormExport() override;

    // The main window's tabs and grids (the owner's when it is the main window).
    ListViews *Views = nullptr;

    QTabWidget *PageControlExport;
    QWidget *TabSheetHTML, *TabSheetPDF, *TabSheetCSV, *TabSheetObaly;

    // HTML
    QLabel *LabelExportDoHTML, *LabelVyberTabulkyHTML, *LabelPolozekNaStrance, *LabelExportvat, *LabelVzhled;
    QComboBox *ComboBoxTabulkaHTML;
    QSpinBox *SpinEditPolozek;
    QRadioButton *RadioButtonZobrazitVyberNaStrance, *RadioButtonZobrazitVseNaJedneStrance;
    QComboBox *ComboBoxExportovat;
    QCheckBox *CheckBoxExportovatObal2, *CheckBoxZmensovatObrazky, *CheckBoxPoSkonceniExportuZobrazit;
    QComboBox *ComboBoxVzhled;
    QLabel *ImageNahled;
    QPushButton *ButtonNastaveniDetailu;

    // PDF
    QLabel *LabelExportDoPDF, *LabelVyberTabulkyPDF, *LabelVzhledPDF, *LabelOkraje;
    QComboBox *ComboBoxTabulkaPDF, *ComboBoxVzhledPDF, *ComboBoxPapir, *ComboBoxOrientace;
    QLabel *ImageNahledPDF;
    QCheckBox *CheckBoxPrizpusobit, *CheckBoxCislovatStranky, *CheckBoxPoSkonceniExportuZobrazitPDF;
    QDoubleSpinBox *SpinEditLeft, *SpinEditTop, *SpinEditRight, *SpinEditBottom;
    // The hidden page of the PDF renderer; the PDF export sets it up.
    QWebEnginePage *Viewer = nullptr;

    // CSV
    QLabel *LabelExportDoCSV, *LabelVyberTabulky, *LabelCelkem, *LabelNapoveda1, *LabelNapoveda2, *LabelNapoveda3;
    QComboBox *ComboBoxTabulka;
    QRadioButton *RadioButtonExportVsechUdaju, *RadioButtonExportUdajuZobrazenychVTabulce;
    QProgressBar *ProgressBarCelkem;

    // Covers
    QLabel *LabelExportObalu, *LabelVyberTabulkyObaly, *LabelAdresarObaly, *LabelCelkemObaly;
    QComboBox *ComboBoxTabulkaObaly;
    QLineEdit *EditAdresarObaly;
    QToolButton *EditAdresarObalyButton;
    QCheckBox *CheckBoxExportovatObal1Obaly, *CheckBoxExportovatObal2Obaly, *CheckBoxExportovatObal3Obaly;
    QProgressBar *ProgressBarCelkemObaly;

    QPushButton *ButtonExport, *ButtonStorno;

    // Program-wide values: the HTML export's target folder (empty: it asks) and the folder
    // last chosen for covers.
    static QString AdresarExportu;
    static QString AdresarObaly;

    void Preloz();
    // The export of a tab, run by the export button while that tab is shown. A tab without
    // one leaves the button disabled.
    void NastavitExport(QWidget *tab, std::function<void()> export_);
    // Whether an export runs (the dialog's commands are off meanwhile).
    bool ExportBezi() const { return m_bezi; }

    void ExportDoHTMLFilmu();
    void ExportDoHTMLKnih();
    // The list on one page through the PDF theme, rendered with the PDF tab's paper.
    void ExportDoPDFFilmu();
    void ExportDoPDFKnih();
    // The HTML tab's choices (the folder: AdresarExportu).
    HtmlExport::Volby VolbyHTML() const;
    // The list's site with the progress window; an empty folder in `volby` is asked for.
    // Returns the first page, empty when nothing was written (no catalogue, cancelled).
    // AdresarExportu becomes the site's folder.
    QString ExportDoHTML(bool knihy, HtmlExport::Volby volby);
    void ExportDoCSV();
    // The covers of the covers tab's list into its folder, with the tab's progress bar.
    void ExportObalu();
    // Removes what killed runs left unfinished beside the last site's folder and `nova`, and
    // keeps `nova` (when given) as the last one. Also run at the program's start.
    static void UklidPrerusenychExportu(const QString &nova = {});
    // The covers folder check: warns and gives false when the field names no folder.
    bool KontrolaAdresareObalu();

    // Fills a theme list with the sub-folders of the type's theme folder, chooses `vzhled`
    // (exact case) and shows its preview.
    void NaplnitSeznamVzhledu(bool knihy, const QString &vzhled, QComboBox *seznam, QLabel *nahled);

public Q_SLOTS:
    void FormActivate();
    void ComboBoxTabulkaHTMLChange();
    void ComboBoxTabulkaPDFChange();
    void ComboBoxVzhledChange();
    void ComboBoxVzhledPDFChange();
    void EditAdresarObalyChange();
    void EditAdresarObrazkySubEditButton0Click();
    void ButtonNastaveniDetailuClick();
    void ButtonExportClick();
    void ButtonStornoClick();

protected:
    // The system pickers; an empty result means cancelled. Tests replace them.
    virtual QString VybratSlozku(const QString &start);
    virtual QString VybratSoubor(const QString &name, const QString &filter, const QString &suffix);
    // Opens a written file with the system's opener, which says when it finds no program.
    virtual bool Otevrit(const QString &path);
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // Runs one export with the dialog's commands off and the error shown.
    void spustit(const std::function<void()> &export_);
    void obnovitTlacitko();
    void ExportDoHTML(bool knihy);
    // The site with the progress in `status`; its Cancel stops the run with Html2Pdf::Zruseno.
    QString ExportDoHTML(bool knihy, const HtmlExport::Volby &volby, TFormStatus &status);
    void ExportDoPDF(bool knihy);

    // The end message of an HTML or PDF export, naming the covers that could not be read.
    void ZpravaODokonceni();

    QHash<QWidget *, std::function<void()>> m_exporty;
    QStringList m_necitelneObaly;   // of the last HTML run: "title: source"
    bool m_bezi = false;
};

extern TFormExport *FormExport;
