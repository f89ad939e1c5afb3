#pragma once
// A report template: the page, its bands and the objects on them, read from our own XML
// format (see ARCHITECTURE.md). Lengths are millimetres, font sizes points.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <Qt>
#include <functional>
#include <stdexcept>
#include <string>

namespace report {

// A template that cannot be read, with the line where reading stopped (0: none).
class TemplateError : public std::runtime_error {
public:
    TemplateError(const QString &message, int line)
        : std::runtime_error(message.toStdString()), m_message(message), m_line(line) {}
    const QString &message() const { return m_message; }
    int line() const { return m_line; }

private:
    QString m_message;
    int m_line;
};

enum class ObjectKind { Text, Picture, Line, Rectangle, Check };

namespace Frame {
enum : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
}

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0;   // within the band
    // Text: the template text with its [..] expressions; check: the expression of its state.
    QString text;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;
    bool bold = false, italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    // Text: taller than its box when its text needs it (wrapped at its width); the band grows
    // by as much, and what lies below it in the band moves down.
    bool grow = false;
    unsigned frame = 0;
    double frameWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;                                  // invalid: none
    // Picture: the template's own picture (may be null).
    QImage picture;
    bool stretch = true, keepAspect = true;
};

enum class BandKind { ReportTitle, PageHeader, MasterData, PageFooter, Summary };

struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 0;
    QString dataSet;                              // master data only; empty: printed once
    QList<ReportObject> objects;
};

struct Template {
    double pageWidth = 210, pageHeight = 297;     // as printed (orientation applied)
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<Band> bands;                            // in the file's order

    const Band *band(BandKind kind) const;        // the first of that kind
};

// Reads a template; throws TemplateError.
Template parseTemplate(const QByteArray &xml);

// The template's source with the plain content of each text object replaced by `text(name)`
// where that is not empty; everything else, layout and comments included, stays as written.
QString replaceTexts(const QString &xml, const std::function<QString(const QString &name)> &text);
Template loadTemplate(const QString &path);

}  // namespace report
