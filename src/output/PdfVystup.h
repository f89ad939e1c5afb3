#pragma once
// What the PDF windows share: the paper controls read into the renderer's settings, the
// choice of the target file (asking before a file is replaced) and the save itself.
#include <QString>
#include <functional>

#include "output/Html2Pdf.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QWebEnginePage;
class QWidget;

namespace PdfVystup {

struct PdfControls {
    QComboBox *papir = nullptr, *orientace = nullptr;
    QDoubleSpinBox *left = nullptr, *top = nullptr, *right = nullptr, *bottom = nullptr;
    QCheckBox *prizpusobit = nullptr, *cislovat = nullptr;
};

// The paper, orientation, margin (centimetres, locale decimals) and number controls of a window.
void FillControls(const PdfControls &c);
Html2Pdf::PdfSettings ReadControls(const PdfControls &c);

// The save dialog of a PDF file; an empty result means cancelled. An existing file is
// replaced only after the user agrees; declining shows the dialog again.
QString ChoosePdfFile(QWidget *owner, const QString &suggestedName);
// Tests answer the save dialog here (an empty text cancels).
inline std::function<QString(QWidget *owner, const QString &suggestedName)> ChooseFileHook;

// Renders the page into the file and opens it when asked. Errors are shown to the user;
// false when nothing was written.
bool SavePage(QWidget *owner, QWebEnginePage *viewer, const Html2Pdf::PdfSettings &settings, const QString &file,
              bool openAfterwards);
// Opens a written file with the system's opener; when the opener finds no program for it,
// says so once the opener has answered (the window goes on meanwhile). False when the file
// is not there to open.
bool OpenResult(QWidget *owner, const QString &file);
// Tests see what would be opened instead of the desktop opening it, and answer whether a
// program took it.
inline std::function<bool(const QString &file)> OpenHook;

} // namespace PdfVystup
