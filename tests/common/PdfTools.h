/*
 * Runs poppler's command line programs on a PDF and picks page counts, sizes, text and word boxes
 * out of what they print. The readers share one runner that answers a failure with an empty
 * string, so a failed run shows up as -1, an empty string or an empty list.
 */
#pragma once
// Real PDFs read back with poppler's tools.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace PdfTools {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A program that is not installed ends here too, since waitForFinished is false when nothing
    // runs. What a run printed before a non-zero exit is dropped.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pages(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "595 x 842" as pdfinfo prints it (without the paper name).
inline QString pageSize(const QString &pdf, int page = 1)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                        QStringLiteral("-l"), QString::number(page), pdf});
    // With a page range pdfinfo puts the number into the label, hence the optional digits: "Page
    // 1 size:  595 x 842 pts (A4)" gives "595 x 842".
    const auto m = QRegularExpression(QStringLiteral("Page\\s+\\d*\\s*size:\\s+([\\d.]+ x [\\d.]+)")).match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}

inline QString text(const QString &pdf, int page = 0)
{
    QStringList args;
    // Page 0 adds no range, so the whole document is read.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;   // points from the top-left corner
};
inline std::vector<Word> words(const QString &pdf, int page)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                           QString::number(page), QStringLiteral("-l"),
                                                           QString::number(page), pdf, QStringLiteral("-")});
    // Captures 1 to 4 are the box and 5 the text, which keeps HTML entities such as &amp; as they
    // are printed.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

} // namespace PdfTools
