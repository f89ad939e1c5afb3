#pragma once
// The detail page of the current film or book, or a picture of its presentation page, saved
// as PDF with the chosen paper; the window stays open for further saves.
#include <QDialog>

#include "output/PdfVystup.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWebEngineView;

namespace ExportPdf {
// Set by the PDF command for a presentation page: the window takes its picture when activated.
inline bool Snimek = false;
}

class TFormExportPdf : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportPdf(QWidget *owner = nullptr);
    ~TFormExportPdf() override;

    QTabWidget *TabItemExportDoPdf = nullptr;
    QWidget *TabSheetExportDoPdf = nullptr;
    QWebEngineView *Viewer = nullptr;
    QComboBox *ComboBoxPapir = nullptr, *ComboBoxOrientace = nullptr;
    QCheckBox *CheckBoxPrizpusobit = nullptr, *CheckBoxPoSkonceniExportuZobrazit = nullptr,
              *CheckBoxCislovatStranky = nullptr;
    QLabel *LabelOkraje = nullptr;
    QDoubleSpinBox *SpinEditLeft = nullptr, *SpinEditTop = nullptr, *SpinEditRight = nullptr,
                   *SpinEditBottom = nullptr;
    QPushButton *ButtonExportPdf = nullptr, *ButtonStorno = nullptr;

    // The presentation browser whose picture the activation takes (set by the PDF command).
    QWebEngineView *Prezentace = nullptr;

    void Preloz();
    // Loads a page into the viewer and waits for it; false when it cannot be loaded.
    bool NacistStranku(const QString &file);

public Q_SLOTS:
    void FormActivate();
    void ButtonExportPdfClick();
    void ButtonStornoClick();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    PdfVystup::PdfControls controls() const;
};

extern TFormExportPdf *FormExportPdf;
