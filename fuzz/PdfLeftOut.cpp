// The fuzz build goes without the PDF printer (clang refuses its PDF library's headers); the
// names the rest of the library holds to it end here, and nothing fuzzed reaches them.
#include "output/Html2Pdf.h"

#include <stdexcept>

namespace Html2Pdf {

namespace {
[[noreturn]] void leftOut() { throw std::logic_error("no PDF printer in the fuzz build"); }
} // namespace

QString PageNumberFormatFromLanguage() { leftOut(); }
void THtml2Pdf::Apply(const PdfSettings &) { leftOut(); }
int THtml2Pdf::RenderPages() { leftOut(); }
void THtml2Pdf::SaveToFile(const QString &) const { leftOut(); }
int RenderHtmlFileToPdf(const QString &, const QString &, const PdfSettings &) { leftOut(); }

} // namespace Html2Pdf
