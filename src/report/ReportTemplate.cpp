/*
 * Turns the XML of a report template into a Template in one forward pass, checking it on the way,
 * and can also swap texts in the XML source without parsing it. A Reader walks the root's
 * children: the page element fills in sizes and margins, and a band element collects its objects.
 * The first thing it does not accept ends the reading with a TemplateError, so a caller gets a
 * whole template or none. Checks that need both the page and the bands wait until the document has
 * been read, which lets the page element stand before or after the bands.
 */
#include "report/ReportTemplate.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/PictureLimits.h"

namespace report {

// The pointer leads into `bands`, so it holds only while that list is left unchanged. Null means
// the template has no such band, which callers must expect.
const Band *Template::band(BandKind kind) const
{
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

namespace {

// One Reader serves one document, because the stream only moves forward. Each read function starts
// on its element's start tag, takes the attributes while that tag is current, and must finish on
// the matching end tag; otherwise the caller's readNextStartElement loop would lose its place.
class Reader {
public:
    explicit Reader(const QByteArray &xml) : x(xml) {}

    Template read()
    {
        Template t;
        if (!x.readNextStartElement())
            fail(x.hasError() ? x.errorString() : QStringLiteral("The file is empty."));
        if (x.name() != QLatin1String("report"))
            fail(QStringLiteral("The file is not a report template (it starts with <%1>).").arg(x.name()));
        bool page = false;
        // The loop also ends on malformed XML, as readNextStartElement then returns false just as
        // it does at the closing tag. That is why hasError is asked afterwards.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("page")) {
                if (page)
                    fail(QStringLiteral("A template has one <page>."));
                page = true;
                readPage(t);
            } else if (x.name() == QLatin1String("band")) {
                t.bands.append(readBand());
            } else {
                fail(QStringLiteral("Unknown element <%1>.").arg(x.name()));
            }
        }
        // Text after the template's end is an error too, not silently dropped.
        while (!x.atEnd() && !x.hasError())
            x.readNext();
        if (x.hasError())
            fail(x.errorString());
        // With the default A4 page and 10 mm margins this is 297 - 10 - 10 = 277 mm.
        double usable = t.pageHeight - t.marginTop - t.marginBottom;
        if (t.pageWidth - t.marginLeft - t.marginRight <= 0 || usable <= 0)
            fail(QStringLiteral("The margins leave no room on the page."));
        for (const BandKind fixed : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::PageFooter}) {
            int n = 0;
            for (const Band &b : t.bands)
                n += b.kind == fixed;
            if (n > 1)
                fail(QStringLiteral("A template has at most one title, page header and page footer band."));
        }
        // What is left is the room on a page that carries all three fixed bands: from 277 mm, a 20
        // mm header and a 15 mm footer leave 242 mm. A data or summary band above that could not
        // fit on such a page. The fixed bands themselves must be single, or subtracting only the
        // first of each kind would give too much room.
        for (const BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::PageFooter})
            if (const Band *b = t.band(k))
                usable -= b->height;
        for (const Band &b : t.bands)
            if (b.kind != BandKind::ReportTitle && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter
                && b.height > usable + 1e-9)
                fail(QStringLiteral("A band is taller than the room its page leaves for it."));
        return t;
    }

private:
    QXmlStreamReader x;

    // Without a line given, the stream's current line is reported. Being noreturn, it lets the
    // functions that return a value end in a call to it.
    [[noreturn]] void fail(const QString &message, int line = -1)
    {
        throw TemplateError(message, line < 0 ? int(x.lineNumber()) : line);
    }

    // A missing attribute gives an empty string, the same as an empty one; where the difference
    // matters, ask has() first.
    QString attr(const char *name) const { return x.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char *name) const { return x.attributes().hasAttribute(QLatin1String(name)); }

    double number(const char *name, double fallback, bool required = false)
    {
        if (!has(name)) {
            if (required)
                fail(QStringLiteral("<%1> needs the attribute \"%2\".").arg(x.name(), QLatin1String(name)));
            return fallback;
        }
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("The attribute \"%1\" is not a length: \"%2\".").arg(QLatin1String(name), attr(name)));
        return v;
    }

    bool flag(const char *name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("The attribute \"%1\" is yes or no, not \"%2\".").arg(QLatin1String(name), attr(name)));
    }

    // Only a written colour is checked, so the fallback may be an invalid QColor; the fill relies
    // on this to mean "none".
    QColor colour(const char *name, const QColor &fallback)
    {
        if (!has(name))
            return fallback;
        const QColor c = QColor::fromString(attr(name).trimmed());
        if (!c.isValid())
            fail(QStringLiteral("The attribute \"%1\" is not a colour: \"%2\".").arg(QLatin1String(name), attr(name)));
        return c;
    }

    // The value is trimmed and lowered before the lookup, so the keys of `values` must be in lower
    // case.
    template <typename T>
    T choice(const char *name, const QHash<QString, T> &values, T fallback)
    {
        if (!has(name))
            return fallback;
        const auto it = values.find(attr(name).trimmed().toLower());
        if (it == values.end())
            fail(QStringLiteral("The attribute \"%1\" cannot be \"%2\".").arg(QLatin1String(name), attr(name)));
        return *it;
    }

    void readPage(Template &t)
    {
        static const QHash<QString, std::pair<double, double>> sizes = {
            {QStringLiteral("a3"), {297, 420}}, {QStringLiteral("a4"), {210, 297}},
            {QStringLiteral("a5"), {148, 210}}, {QStringLiteral("letter"), {215.9, 279.4}}};
        if (has("size")) {
            const auto it = sizes.find(attr("size").trimmed().toLower());
            if (it == sizes.end())
                fail(QStringLiteral("Unknown paper size \"%1\".").arg(attr("size")));
            t.pageWidth = it->first;
            t.pageHeight = it->second;
        }
        // The named size has already been stored and serves as the fallback here, so an explicit
        // width or height overrides just that side of it.
        t.pageWidth = number("width", t.pageWidth);
        t.pageHeight = number("height", t.pageHeight);
        t.landscape = choice<bool>("orientation", {{QStringLiteral("portrait"), false}, {QStringLiteral("landscape"), true}},
                                   false);
        // The orientation decides which side is longer, whatever order they were given in. A4 as
        // landscape starts as 210 x 297, is not yet wider than high, and becomes 297 x 210; a 300
        // x 200 page without an orientation counts as portrait and becomes 200 x 300.
        if (t.landscape != (t.pageWidth > t.pageHeight))
            std::swap(t.pageWidth, t.pageHeight);
        t.marginLeft = number("left", t.marginLeft);
        t.marginTop = number("top", t.marginTop);
        t.marginRight = number("right", t.marginRight);
        t.marginBottom = number("bottom", t.marginBottom);
        x.skipCurrentElement();
    }

    Band readBand()
    {
        Band b;
        b.kind = choice<BandKind>("type",
                                  {{QStringLiteral("title"), BandKind::ReportTitle},
                                   {QStringLiteral("header"), BandKind::PageHeader},
                                   {QStringLiteral("data"), BandKind::MasterData},
                                   {QStringLiteral("footer"), BandKind::PageFooter},
                                   {QStringLiteral("summary"), BandKind::Summary}},
                                  BandKind::MasterData);
        // choice() falls back quietly when the attribute is absent, so its absence has to be
        // refused separately.
        if (!has("type"))
            fail(QStringLiteral("<band> needs the attribute \"type\"."));
        // Must be known before the objects are read, since readObject measures each one against
        // it.
        b.height = number("height", 0, true);
        b.dataSet = attr("dataset").trimmed();
        if (!b.dataSet.isEmpty() && b.kind != BandKind::MasterData)
            fail(QStringLiteral("Only a data band reads a data set."));
        while (x.readNextStartElement())
            b.objects.append(readObject(b));
        return b;
    }

    ReportObject readObject(const Band &band)
    {
        static const QHash<QString, ObjectKind> kinds = {
            {QStringLiteral("text"), ObjectKind::Text}, {QStringLiteral("picture"), ObjectKind::Picture},
            {QStringLiteral("line"), ObjectKind::Line}, {QStringLiteral("rect"), ObjectKind::Rectangle},
            {QStringLiteral("check"), ObjectKind::Check}};
        const auto kind = kinds.find(x.name().toString());
        if (kind == kinds.end())
            fail(QStringLiteral("Unknown object <%1>.").arg(x.name()));
        ReportObject o;
        o.kind = *kind;
        o.name = attr("name");
        o.x = number("x", 0);
        o.y = number("y", 0);
        // A line may leave out either extent: a horizontal one has no height, a vertical one no
        // width.
        o.width = number("width", 0, o.kind != ObjectKind::Line);
        o.height = number("height", 0, o.kind != ObjectKind::Line);
        // The small tolerance absorbs binary rounding: 0.1 + 0.2 comes out slightly above 0.3, and
        // such an object still fits a 0.3 mm band.
        if (o.y + o.height > band.height + 1e-9)
            fail(QStringLiteral("The object \"%1\" reaches below its band.").arg(o.name));
        o.fontFamily = has("font") ? attr("font") : o.fontFamily;
        o.fontSize = number("size", o.fontSize);
        if (o.fontSize <= 0)
            fail(QStringLiteral("A font size is above zero."));
        o.bold = flag("bold", false);
        o.italic = flag("italic", false);
        const Qt::Alignment h = choice<Qt::Alignment>(
            "align", {{QStringLiteral("left"), Qt::AlignLeft}, {QStringLiteral("center"), Qt::AlignHCenter},
                      {QStringLiteral("right"), Qt::AlignRight}}, Qt::AlignLeft);
        const Qt::Alignment v = choice<Qt::Alignment>(
            "valign", {{QStringLiteral("top"), Qt::AlignTop}, {QStringLiteral("center"), Qt::AlignVCenter},
                       {QStringLiteral("bottom"), Qt::AlignBottom}}, Qt::AlignTop);
        o.align = h | v;
        o.wordWrap = flag("wrap", false);
        o.grow = flag("grow", false);
        // Growing is defined by the text wrapped at its box's width, so it switches wrapping on
        // even where the template says no.
        o.wordWrap = o.wordWrap || o.grow;
        o.frame = readFrame();
        o.frameWidth = number("frame-width", o.frameWidth);
        o.color = colour("color", o.color);
        o.fill = colour("fill", QColor());
        o.stretch = flag("stretch", true);
        o.keepAspect = flag("keep-aspect", true);
        // Moves the stream to the element's end tag, so every attribute has to be read before
        // this. A nested element is an error.
        const QString content = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (x.hasError())
            fail(x.errorString());
        if (o.kind == ObjectKind::Picture) {
            const QByteArray data = QByteArray::fromBase64(content.trimmed().toLatin1());
            // An element without content is allowed and leaves the picture null; only data that is
            // there but cannot be decoded is refused.
            if (!content.trimmed().isEmpty() && (o.picture = PictureLimits::read(data)).isNull())
                fail(QStringLiteral("The picture \"%1\" cannot be read.").arg(o.name));
        } else if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Check) {
            o.text = content;
        }
        return o;
    }

    // Sides are separated by spaces and combined as bits: "left top" gives 1 | 2 = 3. "none" adds
    // nothing, so it does not cancel other sides.
    unsigned readFrame()
    {
        if (!has("frame"))
            return 0;
        static const QHash<QString, unsigned> sides = {
            {QStringLiteral("none"), 0u}, {QStringLiteral("all"), unsigned(Frame::All)},
            {QStringLiteral("left"), unsigned(Frame::Left)}, {QStringLiteral("top"), unsigned(Frame::Top)},
            {QStringLiteral("right"), unsigned(Frame::Right)}, {QStringLiteral("bottom"), unsigned(Frame::Bottom)}};
        unsigned f = 0;
        for (const QString &side : attr("frame").toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto it = sides.find(side);
            if (it == sides.end())
                fail(QStringLiteral("Unknown frame side \"%1\".").arg(side));
            f |= *it;
        }
        return f;
    }
};

}  // namespace

Template parseTemplate(const QByteArray &xml)
{
    return Reader(xml).read();
}

Template loadTemplate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()), 0);
    return parseTemplate(f.readAll());
}

// Works on the source text instead of parsing and writing it again, which would lose the layout.
// `done` marks how far the input has been copied; text elements left alone do not move it, so they
// go out with the next copied stretch or the tail.
QString replaceTexts(const QString &xml, const std::function<QString(const QString &name)> &text)
{
    // Only an element with plain content is touched: a CDATA section or a comment inside
    // stays as the author wrote it.
    static const QRegularExpression element(QStringLiteral("<text(\\s[^>]*)?(?<!/)>([^<]*)</text>"));
    // The leading white space keeps attributes whose names merely end in "name" from matching.
    static const QRegularExpression nameAttribute(QStringLiteral("\\sname\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    QString out;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = element.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch n = nameAttribute.match(m.captured(1));
        if (!n.hasMatch())
            continue;
        // Only one of the two quoting styles takes part in a match; the other group is null.
        QString name = n.captured(2).isNull() ? n.captured(3) : n.captured(2);
        // The ampersand must be decoded last: "&amp;lt;" stands for the text "&lt;", and decoding
        // it first would turn that into "<".
        name.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QString replacement = text(name);
        if (replacement.isEmpty())
            continue;
        // In `<text name="a">Old</text>` the content starts at 15 and ends at 18: the first 15
        // characters are copied, the new text is added, and copying resumes at 18 with the end
        // tag.
        out += QStringView(xml).mid(done, m.capturedStart(2) - done);
        // The callback gives plain text, so markup characters in it are escaped to keep the XML
        // well formed.
        out += replacement.toHtmlEscaped();
        done = m.capturedEnd(2);
    }
    out += QStringView(xml).mid(done);
    return out;
}

}  // namespace report
