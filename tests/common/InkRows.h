#pragma once
// Whether a text drawn by a widget has all its ink, measured against the same text drawn with
// nothing around it: the rows of ink of both, lined up on their lowest inked row.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <algorithm>

namespace InkRows {

// Darkness against `background`, summed over each pixel row of `area`.
inline QList<int> rows(const QImage &img, const QRect &area, QRgb background)
{
    QList<int> ink;
    for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), img.height() - 1); ++y) {
        int sum = 0;
        for (int x = std::max(0, area.left()); x <= std::min(area.right(), img.width() - 1); ++x)
            sum += std::max(0, qGray(background) - qGray(img.pixel(x, y)));
        ink << sum;
    }
    return ink;
}

// `text` in `font`, black on white with room all round.
inline QList<int> free(const QFont &font, const QString &text)
{
    const QFontMetrics fm(font);
    QImage img(fm.horizontalAdvance(text) + 20, fm.height() * 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(10, fm.height() * 2, text);
    }
    return rows(img, img.rect(), qRgb(255, 255, 255));
}

// The rows of the free text (first inked row = 0) that have under 3/4 of their ink in `shown`;
// empty when the shown text is whole.
inline QStringList missing(const QList<int> &shown, const QList<int> &freeRows, int threshold = 100)
{
    const auto last = [threshold](const QList<int> &r) {
        for (int i = int(r.size()) - 1; i >= 0; --i)
            if (r[i] >= threshold) return i;
        return -1;
    };
    const int s = last(shown), f = last(freeRows);
    if (s < 0 || f < 0) return {QStringLiteral("no text drawn")};
    QStringList out;
    int first = -1;
    for (int i = 0; i <= f; ++i) {
        if (freeRows[i] < threshold) continue;
        if (first < 0) first = i;
        const int j = s - (f - i);
        const int got = j >= 0 && j < shown.size() ? shown[j] : 0;
        if (got < freeRows[i] * 3 / 4)
            out << QStringLiteral("row %1: %2 of %3").arg(i - first).arg(got).arg(freeRows[i]);
    }
    return out;
}

} // namespace InkRows
