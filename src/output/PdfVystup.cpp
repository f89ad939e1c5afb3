/*
 * Links the PDF controls of a window to the PDF renderer: it gives the controls their defaults,
 * reads them into settings, asks for a target file, saves the page there and opens the result. A
 * caller normally goes from FillControls through ReadControls and ChoosePdfFile to SavePage, which
 * may call OpenResult. Two hooks can take the place of the file dialog and of the system's opener.
 * Opening is asynchronous, so a failure may be reported after OpenResult has returned.
 */
#include "output/PdfVystup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace PdfVystup {

void FillControls(const PdfControls &c)
{
    // Filled only while empty, so a second call keeps the chosen paper, whereas the margins and
    // check boxes go back to their defaults each time. Controls that are null are skipped.
    if (c.papir && c.papir->count() == 0) {
        // The position in this list is what ReadControls stores as the paper, A4 being 0 and Legal
        // 4, so the order must agree with what the renderer expects.
        c.papir->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"), QStringLiteral("Letter"),
                           QStringLiteral("Legal")});
        c.papir->setCurrentIndex(0);
    }
    for (QDoubleSpinBox *margin : {c.left, c.top, c.right, c.bottom}) {
        if (!margin)
            continue;
        margin->setDecimals(2);
        margin->setRange(0, 99);
        margin->setSingleStep(0.5);
        margin->setValue(1);
    }
    if (c.prizpusobit)
        c.prizpusobit->setChecked(true);
    if (c.cislovat)
        c.cislovat->setChecked(false);
}

// Every control must exist here: none of the pointers is tested, unlike in FillControls.
Html2Pdf::PdfSettings ReadControls(const PdfControls &c)
{
    Html2Pdf::PdfSettings s;
    s.marginLeft = c.left->value();
    s.marginTop = c.top->value();
    s.marginRight = c.right->value();
    s.marginBottom = c.bottom->value();
    s.scaleToFit = c.prizpusobit->isChecked();
    // Only the second entry gives 1. The first one, and an empty combo box with index -1, give 0.
    s.orientation = c.orientace->currentIndex() == 1 ? 1 : 0;
    // With nothing selected the index is -1, which becomes 0, the A4 entry.
    s.paper = std::max(0, c.papir->currentIndex());
    s.drawPageNumbers = c.cislovat->isChecked();
    s.pageNumberFormat = Html2Pdf::PageNumberFormatFromLanguage();
    return s;
}

namespace {

QString showDialog(QWidget *owner, const QString &suggestedName)
{
    // The hook replaces just the dialog; the question about overwriting in ChoosePdfFile still
    // applies to the file it gives.
    if (ChooseFileHook)
        return ChooseFileHook(owner, suggestedName);
    QFileDialog d(owner);
    d.setObjectName(QStringLiteral("SaveDialog1"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // Added to a name typed without an extension, so "news" comes back as "news.pdf" and the check
    // for an existing file looks at the final name.
    d.setDefaultSuffix(QStringLiteral("pdf"));
    d.setOption(QFileDialog::DontConfirmOverwrite, true);   // asked below, through our own question
    if (!suggestedName.isEmpty())
        d.selectFile(suggestedName);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}

} // namespace

QString ChoosePdfFile(QWidget *owner, const QString &suggestedName)
{
    for (;;) {
        const QString file = showDialog(owner, suggestedName);
        // An empty name means that the dialog was cancelled and goes back to the caller as it is.
        if (file.isEmpty() || !QFileInfo::exists(file))
            return file;
        // Only the answer 100 accepts the existing file. Any other one shows the dialog again,
        // with the suggested name and not the one just refused.
        if (TaskQuestion(owner, Texty::str(u"sDotaz"), Texty::str(u"sSouborExistujePrepsat") + QStringLiteral("\n") + file,
                         Texty::str(u"sAno"), Texty::str(u"sNe"), 101)
            == 100)
            return file;
    }
}

bool SavePage(QWidget *owner, QWebEnginePage *viewer, const Html2Pdf::PdfSettings &settings, const QString &file,
              bool openAfterwards)
{
    try {
        // The order counts: the page and the settings have to be in place before rendering, and
        // saving needs the rendered result. Only ChybaPdf is turned into a message; other
        // exceptions go on to the caller.
        Html2Pdf::THtml2Pdf pdf;
        pdf.Viewer = viewer;
        pdf.Apply(settings);
        pdf.RenderPages();
        pdf.SaveToFile(file);
    } catch (const Html2Pdf::ChybaPdf &e) {
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), e.text);
        return false;
    }
    // The answer of OpenResult is ignored, since the file has been saved whether or not a program
    // could show it.
    if (openAfterwards)
        OpenResult(owner, file);
    return true;
}

namespace {

void nelzeOtevrit(QWidget *owner, const QString &file)
{
    TaskMessage(owner, TaskIcon::Warning, Texty::str(u"sVarovani"),
                Texty::str(u"sVysledekNelzeOtevrit") + QStringLiteral("\n") + file);
}

} // namespace

// Without the hook, true means that the opener was launched, not that the file was shown. A later
// failure reaches the user as a warning.
bool OpenResult(QWidget *owner, const QString &file)
{
    if (OpenHook) {
        if (OpenHook(file))
            return true;
        nelzeOtevrit(owner, file);
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        nelzeOtevrit(owner, file);
        return false;
    }
    // The system's opener starts at once but finds out only later whether a program takes
    // the file: its answer is awaited without holding up the window.
    auto *opener = new QProcess;
    const QPointer<QWidget> okno(owner);
    // A window destroyed in the meantime and a call without a window both leave okno null. This
    // flag tells them apart, so the warning is dropped in the first case and still shown in the
    // second.
    const bool sOknem = owner != nullptr;
    // The absolute path does not depend on the opener's working directory and cannot start with
    // "-", which would read as an option.
    const QString path = QFileInfo(file).absoluteFilePath();
    const auto skoncil = [opener, okno, sOknem, path](bool uspech) {
        // Disconnecting first keeps a second signal from reporting the same failure again. The
        // process object has no parent and is running its own signal here, so it is released
        // through deleteLater and not deleted directly.
        opener->disconnect();
        opener->deleteLater();
        // A window closed meanwhile is not asked about any more.
        if (!uspech && (okno || !sOknem))
            nelzeOtevrit(okno, path);
    };
    QObject::connect(opener, &QProcess::finished, opener, [opener, skoncil](int code, QProcess::ExitStatus status) {
        skoncil(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [skoncil](QProcess::ProcessError e) {
        // A process that did not start sends no finished signal, so this is the one place to
        // notice it. A crash is followed by finished and is handled there.
        if (e == QProcess::FailedToStart)
            skoncil(false);
    });
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // The path goes as a single argument without a shell, so blanks and quotes in it need no
    // escaping.
    opener->start(QStringLiteral("xdg-open"), {path});
    return true;
}

} // namespace PdfVystup
