#pragma once
// The news window: the page of the newly acquired films or books, its subject and signature,
// who gets it and in what form, and the sending.
#include <QDialog>
#include <optional>

#include "output/HtmlTheme.h"
#include "output/NewsPage.h"
#include "output/PdfVystup.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWebEngineView;
class QTextBrowser;

class TFormInformovatONovinkach : public QDialog {
    Q_OBJECT
public:
    explicit TFormInformovatONovinkach(QWidget *owner = nullptr);

    QTabWidget *SpTBXTabControl1, *SpTBXTabControl2;
    QWidget *TabSheetInformovatONovinkach, *TabSheetZprava, *TabSheetPDF;
    QLabel *LabelNahled, *LabelPodpis, *LabelPredmetZpravy, *LabelOkraje;
#ifdef TABULON_HAVE_WEBENGINE
    QWebEngineView *webbrowserZprava;
#else
    QTextBrowser *webbrowserZprava;
#endif
    QLineEdit *EditPredmetZpravy;
    QPlainTextEdit *MemoPodpis;
    QToolButton *SpTBXSpeedButton1, *SpeedButtonOtevrit, *SpeedButtonSmazat;
    QRadioButton *RadioButtonPoslatVsem, *RadioButtonPoslatVybranemu;
    QCheckBox *CheckBoxOdAktualniPozice, *CheckBoxPoslatJakoJednuZpravu, *CheckBoxZapsatPrubehDoLogu;
    QComboBox *ComboBoxTypZpravy, *ComboBoxPapir, *ComboBoxOrientace;
    QCheckBox *CheckBoxPrizpusobit, *CheckBoxCislovatStranky;
    QDoubleSpinBox *SpinEditLeft, *SpinEditTop, *SpinEditRight, *SpinEditBottom;
    QPushButton *ButtonNastaveni, *ButtonPoslat, *ButtonStorno;

    // What the main window shows: films, books, or neither (set by the opener).
    std::optional<HtmlTheme::DruhStranky> Druh;

    void Preloz();
    // Build the news page of the shown list and show it in the preview; a failure is shown.
    void VytvoritNovinkyFilmu();
    void VytvoritNovinkyKnih();
    // The address the preview was last given ("" before any).
    QString AdresaNahledu() const { return m_adresa; }
    // log.txt in the settings folder.
    static QString SouborLogu();

public Q_SLOTS:
    void ButtonPoslatClick();
    void ButtonNastaveniClick();
    void ButtonStornoClick();
    void SpTBXSpeedButton1Click();
    void SpeedButtonOtevritClick();
    void SpeedButtonSmazatClick();
    void EditPredmetZpravyChange();

protected:
    void done(int r) override;

private:
    void FormClose();
    void vytvorit(HtmlTheme::DruhStranky druh);
    PdfVystup::PdfControls ovladacePdf() const;
    void navigovat(const QString &adresa);
    void podpisDoStranky();
    bool m_zavreno = false;
    QString m_adresa;
    NewsPage::Stranka m_stranka;   // the page in the work folder, as it was written
};

extern TFormInformovatONovinkach *FormInformovatONovinkach;

// The main window's news command: the window with its signature and the page of `druh`
// (none: an empty preview), shown modally.
void OtevritInformovatONovinkach(QWidget *owner, std::optional<HtmlTheme::DruhStranky> druh);
