#include "platform/ImportSource.h"

#include <algorithm>
#include <cmath>

QString SourceValue::asText() const
{
    switch (kind) {
    case Kind::Null:
    case Kind::Bytes:
        return {};
    case Kind::Text:
        return text;
    case Kind::Integer:
        return QString::number(integer);
    case Kind::Real:
        return QString::number(real, 'g', 15);
    case Kind::Money: {
        const qint64 whole = integer / 10000;
        qint64 frac = std::llabs(integer % 10000);
        QString t = (integer < 0 && whole == 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
        if (frac) {
            QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
            while (f.endsWith(QLatin1Char('0'))) f.chop(1);
            t += QLatin1Char('.') + f;
        }
        return t;
    }
    case Kind::Flag:
        return flag ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::DateTime:
        return dateTime.time() == QTime(0, 0) ? dateTime.date().toString(Qt::ISODate)
                                              : dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

QString jetDeclaredType(int jetType, int size, bool counter, bool jet3)
{
    // libmdb's column type codes.
    switch (jetType) {
    case 0x01: return QStringLiteral("LOGICAL");
    case 0x02: return QStringLiteral("BYTE");
    case 0x03: return QStringLiteral("SHORT");
    case 0x04: return counter ? QStringLiteral("AUTOINCREMENT") : QStringLiteral("INTEGER");
    case 0x05: return QStringLiteral("MONEY");
    case 0x06: return QStringLiteral("SINGLE");
    case 0x07: return QStringLiteral("DOUBLE");
    case 0x08: return QStringLiteral("DATETIME");
    case 0x09:   // binary
    case 0x0b: return QStringLiteral("OLEOBJECT");
    case 0x0a:
        // Jet 4 counts a text column's size in bytes of UTF-16.
        return QStringLiteral("TEXT(%1)").arg(std::clamp(jet3 ? size : size / 2, 1, 255));
    case 0x0f: return QStringLiteral("TEXT(38)");   // replication id, read as its text
    case 0x10: return QStringLiteral("DOUBLE");     // numeric, read as its text
    default: return QStringLiteral("MEMO");
    }
}

QDateTime jetDateTime(double value)
{
    // 1 January 100 and the end of 31 December 9999; NaN fails both comparisons.
    if (!(value > -657435.0 && value < 2958466.0)) return {};
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    qint64 seconds = std::llround(fraction * 86400.0);
    qint64 whole = qint64(days);
    if (seconds >= 86400) {   // a time that rounds up to midnight belongs to the next day
        seconds -= 86400;
        whole += value < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(whole);
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

namespace {
qsizetype findFrom(const QByteArray &b, const QByteArray &what, qsizetype from = 0) { return b.indexOf(what, from); }
}

OlePicture obrazekZOle(const QByteArray &bytes)
{
    OlePicture p;
    // A picture stored without an OLE wrapper starts at byte 0; a wrapped one follows the
    // wrapper's header, so the first signature found is the picture.
    const qsizetype bmp = findFrom(bytes, QByteArrayLiteral("BM"));
    const qsizetype jpg = findFrom(bytes, QByteArray("\xFF\xD8\xFF", 3));
    auto bmpAt = [&](qsizetype at) {
        // A real bitmap header names its own size and a pixel offset inside it.
        if (at < 0 || bytes.size() - at < 26) return false;
        const auto *h = reinterpret_cast<const uchar *>(bytes.constData() + at);
        const quint32 size = quint32(h[2]) | quint32(h[3]) << 8 | quint32(h[4]) << 16 | quint32(h[5]) << 24;
        const quint32 offset = quint32(h[10]) | quint32(h[11]) << 8 | quint32(h[12]) << 16 | quint32(h[13]) << 24;
        return size >= 26 && offset < size && qint64(size) <= bytes.size() - at;
    };
    qsizetype bmpStart = bmp;
    while (bmpStart >= 0 && !bmpAt(bmpStart)) bmpStart = findFrom(bytes, QByteArrayLiteral("BM"), bmpStart + 1);
    const bool haveBmp = bmpStart >= 0;
    const bool haveJpg = jpg >= 0;
    if (haveBmp && (!haveJpg || bmpStart < jpg)) {
        const auto *h = reinterpret_cast<const uchar *>(bytes.constData() + bmpStart);
        const quint32 size = quint32(h[2]) | quint32(h[3]) << 8 | quint32(h[4]) << 16 | quint32(h[5]) << 24;
        p.kind = OlePicture::Kind::Bitmap;
        p.data = bytes.mid(bmpStart, size);
    } else if (haveJpg) {
        const qsizetype end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
        p.kind = OlePicture::Kind::Jpeg;
        p.data = end > jpg ? bytes.mid(jpg, end + 2 - jpg) : bytes.mid(jpg);
    }
    return p;
}
