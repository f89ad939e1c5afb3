/*
 * Turns a template of bands into pages of placed objects, and paints those pages into an image or
 * onto a paged device such as a PDF. Report::prepare runs a Preparer, which walks the bands and
 * data sets, expands the texts and starts a new page when room runs out; PreparedReport paints the
 * result. Positions stay in millimetres until paintPage scales them to the device. Placed objects
 * point into the template, which therefore must outlive the pages. Page numbers wait for painting,
 * since the total is not known earlier.
 */
#include "report/Report.h"

#include "platform/KopieSouboru.h"
#include "platform/Penize.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cmath>

namespace report {

namespace {

const QString kPage = QStringLiteral("[Page#]");
const QString kTotal = QStringLiteral("[TotalPages]");

const QRegularExpression &sumPattern()
{
    // SUM([Filmy."Cena"]) captures Filmy and Cena. The part in square brackets also matches
    // fieldPattern.
    static const QRegularExpression re(QStringLiteral(R"re(SUM\(\s*\[([A-Za-z0-9_]+)\."([^"\]]+)"\]\s*\))re"));
    return re;
}

const QRegularExpression &fieldPattern()
{
    static const QRegularExpression re(QStringLiteral(R"re(\[([A-Za-z0-9_]+)\."([^"\]]+)"\])re"));
    return re;
}

// Field names are lowered so that spellings differing in case share one total. The separator
// cannot occur in a data set name taken from the pattern, which allows letters, digits and
// underscores, so addToSums can split the key.
QString sumKey(const QString &dataSet, const QString &field) { return dataSet + QLatin1Char('\x1f') + field.toLower(); }

// Pictures far larger than their box are kept at print resolution: a page of covers stays
// small in memory and in a PDF.
QImage fitted(const QImage &picture, const QRectF &boxMm)
{
    constexpr double kDpi = 300;
    // A side of 50 mm allows 50 / 25.4 * 300 = 590.6, rounded up to 591 pixels. A picture within
    // that size, or one for a box without area, is returned unchanged.
    const QSize most(int(std::ceil(boxMm.width() / 25.4 * kDpi)), int(std::ceil(boxMm.height() / 25.4 * kDpi)));
    if (picture.isNull() || most.isEmpty() || (picture.width() <= most.width() && picture.height() <= most.height()))
        return picture;
    return picture.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// True for "true" and "yes" in any case and for a number other than 0, such as -1; empty text and
// other words are false.
bool truthy(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("yes"))
        return true;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d != 0;
}

QFont fontOf(const ReportObject &o)
{
    QFont f(o.fontFamily);
    f.setPointSizeF(o.fontSize);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    return f;
}

// The room a text takes inside its box: a pad on either side, as painted.
constexpr double kPadMm = 0.5;

// The height in millimetres a text needs in its object's width, wrapped as it is painted.
double textHeight(const ReportObject &o, const QString &text)
{
    if (text.isEmpty())
        return 0;
    constexpr double kDpi = 300;
    // Font metrics need a device with a resolution: this one-pixel image stands for 300 dpi, so
    // the measured height does not depend on the device painted later.
    static const QImage reference = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
        return img;
    }();
    const double px = kDpi / 25.4;
    const QFontMetricsF fm(fontOf(o), &reference);
    // The great height lets the text run as long as it needs. The width is the box less both pads,
    // but at least one pixel, as a very narrow box would give a negative one.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, (o.width - 2 * kPadMm) * px), 1e7),
                                     int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, text);
    // A little room for the rounding of smaller resolutions (a screen).
    return r.height() / px + 0.5;
}

class Preparer {
public:
    Preparer(const Report &r, const Template &t, PreparedReport &out) : report(r), tpl(t), pages(out.pages()) {}

    void run()
    {
        // The totals must be registered before the rows are read, as addToSums adds only to keys
        // already there.
        collectSums();
        const Band *footer = tpl.band(BandKind::PageFooter);
        // Room for the footer is kept back from the start: a page of 297 with a margin of 10 and a
        // footer of 8 gives a bottom of 279.
        bottom = tpl.pageHeight - tpl.marginBottom - (footer ? footer->height : 0);
        startPage();
        // Bands run in template order, so a Summary sees the totals of the MasterData bands before
        // it. Title, header and footer are placed by startPage and endPage instead.
        for (const Band &b : tpl.bands) {
            if (b.kind == BandKind::MasterData)
                data(b);
            else if (b.kind == BandKind::Summary)
                body(b);
        }
        endPage();
    }

private:
    const Report &report;
    const Template &tpl;
    std::vector<PreparedPage> &pages;
    double y = 0, bottom = 0;
    int pageNo = 0;
    // Whether a body band already stands on this page; without it a band taller than a page would
    // leave a page with no body before it.
    bool bodyOnPage = false;
    QHash<QString, Penize::Soucet> sums;   // exact, in the stored amounts' own unit

    db::Query &query(const QString &name) const
    {
        db::Query *q = report.dataSet(name);
        if (!q)
            throw ReportError(QStringLiteral("The report reads the data set \"%1\", which does not exist.").arg(name));
        if (!q->Active())
            throw ReportError(QStringLiteral("The data set \"%1\" is not open.").arg(name));
        return *q;
    }

    void collectSums()
    {
        for (const Band &b : tpl.bands)
            for (const ReportObject &o : b.objects) {
                auto it = sumPattern().globalMatch(o.text);
                while (it.hasNext()) {
                    const auto m = it.next();
                    sums.insert(sumKey(m.captured(1), m.captured(2)), Penize::Soucet());
                }
            }
    }

    void addToSums(const QString &dataSet, db::Query &q)
    {
        // Adds the current row to the totals of its own data set. The field name is the key after
        // the separator, in lower case as sumKey made it; a null adds nothing.
        for (auto it = sums.begin(); it != sums.end(); ++it) {
            const QString &key = it.key();
            if (!key.startsWith(dataSet + QLatin1Char('\x1f')))
                continue;
            const QString field = key.mid(dataSet.size() + 1);
            const db::Field &f = q.FieldByName(field);
            if (!f.IsNull())
                it->pridat(f.AsFloat());
        }
    }

    QString value(const QString &dataSet, const QString &field) const
    {
        db::Query &q = query(dataSet);
        // A data set without rows has both ends true: there is no record to read, so the text is
        // empty.
        if (q.Eof() && q.Bof())
            return {};
        db::Field *f = q.FindField(field);
        if (!f)
            throw ReportError(QStringLiteral("The data set \"%1\" has no field \"%2\".").arg(dataSet, field));
        return f->IsBlob() ? QString() : f->AsString();
    }

    QString expand(QString text) const
    {
        if (!text.contains(QLatin1Char('[')))
            return text;
        QString out;
        qsizetype from = 0;
        auto it = sumPattern().globalMatch(text);
        // Sums go first, or the field pattern would replace the part inside SUM(...). The total
        // covers the rows added so far: data adds a row after printing it, so the footer of a page
        // that a row overflowed does not yet count that row.
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(from, m.capturedStart() - from);
            const Penize::Soucet s = sums.value(sumKey(m.captured(1), m.captured(2)));
            out += s.lzeZobrazit() ? Penize::Text(s.hodnota()) : report.sumCannotBeShown;
            from = m.capturedEnd();
        }
        text = out + text.mid(from);
        out.clear();
        from = 0;
        it = fieldPattern().globalMatch(text);
        // Values go straight to out and are not searched again, so brackets inside a value are not
        // taken for a field.
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(from, m.capturedStart() - from);
            out += value(m.captured(1), m.captured(2));
            from = m.capturedEnd();
        }
        return out + text.mid(from);
    }

    // The band's objects for the current row, placed from its top, and the band's height: a
    // growing text takes the height its text needs, and pushes down what lies below it.
    std::vector<PlacedObject> layOut(const Band &band, double &height)
    {
        std::vector<PlacedObject> placed;
        placed.reserve(size_t(band.objects.size()));
        for (const ReportObject &o : band.objects) {
            // beforePrint runs ahead of expand, so placeholders it puts into the text are filled
            // in as well.
            ObjectInstance inst{o, o.text, o.picture, {}};
            if (report.beforePrint)
                report.beforePrint(inst);
            // Here x already includes the page margin while the top is still measured from the
            // band; put adds the band's place on the page.
            PlacedObject p{&o, QRectF(tpl.marginLeft + o.x, o.y, o.width, o.height), {}, {}, {}, false};
            switch (o.kind) {
            case ObjectKind::Text:
                p.text = expand(inst.text);
                break;
            case ObjectKind::Check:
                p.checked = truthy(expand(inst.text));
                break;
            case ObjectKind::Picture:
                // A source is only kept here and called when the page is painted, in
                // PreparedReport::picture; a ready picture is reduced now.
                if (inst.pictureSource)
                    p.source = std::move(inst.pictureSource);
                else
                    p.picture = fitted(inst.picture, p.rect);
                break;
            default:
                break;
            }
            placed.push_back(std::move(p));
        }
        height = band.height;
        // Moves are collected and applied at the end, so that the comparisons in the loop use the
        // designed tops.
        std::vector<double> shift(placed.size(), 0.0);
        for (size_t j = 0; j < placed.size(); ++j) {
            PlacedObject &g = placed[j];
            if (!g.object->grow || g.object->kind != ObjectKind::Text)
                continue;
            const double extra = textHeight(*g.object, g.text) - g.rect.height();
            if (extra <= 1e-6)
                continue;
            // What starts below the grown box and shares its columns moves down.
            for (size_t i = 0; i < placed.size(); ++i) {
                const QRectF &r = placed[i].rect;
                if (i != j && r.top() >= g.rect.bottom() - 1e-6 && r.left() < g.rect.right() - 1e-6
                    && r.right() > g.rect.left() + 1e-6)
                    shift[i] = std::max(shift[i], extra);
            }
            // Growth is not added up across boxes: two side by side growing by 4 and 6 make a band
            // of 20 into 26.
            height = std::max(height, band.height + extra);
            g.rect.setHeight(g.rect.height() + extra);
        }
        for (size_t i = 0; i < placed.size(); ++i)
            placed[i].rect.translate(0, shift[i]);
        return placed;
    }

    void put(std::vector<PlacedObject> &&placed, double top)
    {
        PreparedPage &page = pages.back();
        for (PlacedObject &p : placed) {
            p.rect.translate(0, top);
            page.objects.push_back(std::move(p));
        }
    }

    void place(const Band &band, double top)
    {
        double height = 0;
        put(layOut(band, height), top);
    }

    void startPage()
    {
        pages.emplace_back();
        ++pageNo;
        bodyOnPage = false;
        if (report.progress)
            report.progress(pageNo);
        y = tpl.marginTop;
        if (pageNo == 1)
            if (const Band *title = tpl.band(BandKind::ReportTitle)) {
                place(*title, y);
                y += title->height;
            }
        if (const Band *header = tpl.band(BandKind::PageHeader)) {
            place(*header, y);
            y += header->height;
        }
    }

    void endPage()
    {
        if (const Band *footer = tpl.band(BandKind::PageFooter))
            place(*footer, bottom);
    }

    void body(const Band &b)
    {
        double height = 0;
        std::vector<PlacedObject> placed = layOut(b, height);
        // A band moves to the next page whole: at y 270 a height of 12 passes a bottom of 279. On
        // a page with no body band yet it is placed even if too tall.
        if (y + height > bottom + 1e-6 && bodyOnPage) {
            endPage();
            startPage();
            // The new page's progress callback may have moved the master list.
            placed = layOut(b, height);
        }
        put(std::move(placed), y);
        y += height;
        bodyOnPage = true;
    }

    void data(const Band &b)
    {
        if (b.dataSet.isEmpty()) {
            body(b);
            return;
        }
        db::Query &q = query(b.dataSet);
        q.First();
        while (!q.Eof()) {
            body(b);
            addToSums(b.dataSet, q);
            q.Next();
        }
    }
};

// The box clips the lines of its text, not their ink: the accent of a capital reaches the font's
// ascent, and hinted at a screen's few pixels a letter it rises a pixel or more above it (a caron
// cut there reads as a bar). So the clip reaches as far as the text's own glyphs do beyond their
// lines, and a pixel more for the rounding of where a line lands.
QRectF inkClip(const QRectF &box, const QPainter &p, const QString &text)
{
    if (text.isEmpty())
        return box;
    const QFontMetricsF fm(p.font(), p.device());
    const QRectF ink = fm.tightBoundingRect(text);
    // With an ascent of 10 and ink reaching 11.5 above the baseline, above is 2.5 and the clip
    // rises by 3 pixels. The sides stay at the box.
    const double above = std::max(0.0, -ink.top() - fm.ascent()) + 1;
    const double below = std::max(0.0, ink.bottom() - fm.descent()) + 1;
    return box.adjusted(0, -std::ceil(above), 0, std::ceil(below));
}

QString pageText(const QString &text, int page, int total)
{
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString t = text;
    t.replace(kPage, QString::number(page));
    t.replace(kTotal, QString::number(total));
    return t;
}

}  // namespace

void Report::loadFromFile(const QString &path)
{
    // Old pages go first, so none of them remain if the file is missing or cannot be read.
    m_prepared = PreparedReport();
    // A missing file is no error here: the template is dropped and prepare then yields no pages.
    if (!QFileInfo::exists(path)) {
        m_template.reset();
        return;
    }
    m_template = std::make_shared<const Template>(loadTemplate(path));
}

void Report::prepare()
{
    m_prepared = PreparedReport(m_template);
    if (!m_template)
        return;
    // A failed run leaves no half-made pages. A database error becomes a ReportError, other
    // exceptions pass on unchanged.
    try {
        Preparer(*this, *m_template, m_prepared).run();
    } catch (const db::DbError &e) {
        m_prepared.clear();
        throw ReportError(e.Message());
    } catch (...) {
        m_prepared.clear();
        throw;
    }
}

void PreparedReport::paintPage(QPainter &p, int i) const
{
    const double mm = p.device()->logicalDpiX() / 25.4;
    const double mmY = p.device()->logicalDpiY() / 25.4;
    auto px = [mm, mmY](const QRectF &r) { return QRectF(r.x() * mm, r.y() * mmY, r.width() * mm, r.height() * mmY); };
    const int total = pageCount();
    p.save();
    for (const PlacedObject &po : page(i).objects) {
        const ReportObject &o = *po.object;
        const QRectF r = px(po.rect);
        // A frame width of 0 gives Qt's cosmetic pen, one pixel at any scale. Square caps make the
        // sides of a frame meet at the corners.
        const QPen pen(o.color, std::max(0.0, o.frameWidth * mm), Qt::SolidLine, Qt::SquareCap);
        switch (o.kind) {
        case ObjectKind::Text: {
            if (o.fill.isValid())
                p.fillRect(r, o.fill);
            p.setFont(fontOf(o));
            p.setPen(o.color);
            const double pad = kPadMm * mm;
            int flags = int(o.align);
            if (o.wordWrap)
                flags |= Qt::TextWordWrap;
            const QString text = pageText(po.text, i + 1, total);
            // The clip must end with this text, or it would cut the objects painted after it.
            p.save();
            p.setClipRect(inkClip(r, p, text));
            p.drawText(r.adjusted(pad, 0, -pad, 0), flags, text);
            p.restore();
            break;
        }
        case ObjectKind::Picture: {
            const QImage picture = this->picture(po);
            if (picture.isNull())
                break;
            QRectF target = r;
            if (!o.stretch) {
                // Without stretching the picture counts as 96 pixels to the inch, so 192 pixels
                // take 50.8 mm, limited to the box.
                const QSizeF natural(picture.width() / 96.0 * 25.4 * mm, picture.height() / 96.0 * 25.4 * mmY);
                target = QRectF(r.topLeft(), natural.boundedTo(r.size()));
            }
            if (o.keepAspect) {
                // Fits the picture inside the target and centres it: 200 x 100 in a square of 50
                // becomes 50 x 25, moved down by 12.5.
                QSizeF s = QSizeF(picture.size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.x() + (target.width() - s.width()) / 2, target.y() + (target.height() - s.height()) / 2,
                                s.width(), s.height());
            }
            p.drawImage(target, picture);
            break;
        }
        case ObjectKind::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rectangle:
            if (o.fill.isValid())
                p.fillRect(r, o.fill);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case ObjectKind::Check: {
            const double side = std::min(r.width(), r.height());
            // The check is a square of the shorter side, at the left and centred in height.
            const QRectF box(r.x(), r.y() + (r.height() - side) / 2, side, side);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            if (po.checked) {
                QPen tick(o.color, std::max(1.0, side * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p.setPen(tick);
                const QPointF pts[3] = {box.topLeft() + QPointF(side * 0.2, side * 0.55),
                                        box.topLeft() + QPointF(side * 0.42, side * 0.78),
                                        box.topLeft() + QPointF(side * 0.82, side * 0.22)};
                p.drawPolyline(pts, 3);
            }
            break;
        }
        }
        // Drawn after the switch so that the text's fill does not cover it.
        if (o.kind == ObjectKind::Text && o.frame) {
            p.setPen(pen);
            if (o.frame & Frame::Left)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame & Frame::Top)
                p.drawLine(r.topLeft(), r.topRight());
            if (o.frame & Frame::Right)
                p.drawLine(r.topRight(), r.bottomRight());
            if (o.frame & Frame::Bottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    p.restore();
}

QImage PreparedReport::picture(const PlacedObject &po) const
{
    if (!po.source)
        return po.picture;
    if (const QImage *kept = m_pictures->object(po.source.get()))
        return *kept;
    QImage picture = fitted((*po.source)(), po.rect);
    // The cost is in KiB and at least 1: 591 x 591 pixels of 4 bytes count 1364. The cache owns
    // the copy and may drop it at once if too costly, so the local picture is returned.
    m_pictures->insert(po.source.get(), new QImage(picture), int(std::max<qint64>(1, picture.sizeInBytes() / 1024)));
    return picture;
}

QImage PreparedReport::renderPage(int i, double dpi) const
{
    QImage img(std::max(1, int(std::lround(pageWidth() / 25.4 * dpi))),
               std::max(1, int(std::lround(pageHeight() / 25.4 * dpi))), QImage::Format_RGB32);
    // paintPage reads its scale back from the image, so the resolution has to be set before
    // painting. An A4 page at 96 dpi gives 794 x 1123 pixels.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    paintPage(p, i);
    return img;
}

void PreparedReport::paintAll(QPagedPaintDevice &device, const PageProgress &progress) const
{
    // The page size is given upright and the orientation separately: 297 x 210 becomes 210 x 297
    // with Landscape. The margins are 0 because placed positions already include the template's.
    const double w = std::min(pageWidth(), pageHeight()), h = std::max(pageWidth(), pageHeight());
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                                     pageWidth() > pageHeight() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&device))
        throw ReportError(QStringLiteral("The pages cannot be written."));
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(p, i);
        // Called after the page is painted, counting from 1; a false answer stops the job with
        // ReportCancelled.
        if (progress && !progress(i + 1, pageCount())) {
            p.end();
            throw ReportCancelled();
        }
    }
    p.end();
}

void PreparedReport::exportPdf(const QString &path, const QString &title, const PageProgress &progress) const
{
    CelySoubor file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    {
        // The writer lives in its own block so that it is gone, and has finished writing, before
        // commit. An exception from paintAll leaves without reaching commit.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Tabulon"));
        if (!title.isEmpty())
            writer.setTitle(title);
        paintAll(writer, progress);
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace report
